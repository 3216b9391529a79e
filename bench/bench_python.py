#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed of the Python module qaleh4, each figure paired with its peer in one
process, the two timed in alternating rounds (the fastest round of each
counts: other work on the machine only ever slows a round down).

    /usr/bin/python3 bench/bench_python.py [--module-dir DIR] [--lib FILE] [--quick] [--models]

  CRC models              the median of rounds, each statement timed by timeit
                          (no lambda around it): qaleh4.checksum("CRC-32", b)
                          vs zlib.crc32(b) from 64 B to 1 MiB; Crc.update of
                          1 MiB vs python3-crcmod for CRC-32C and CRC-64/XZ;
                          checksum_rows over (10000, 64) vs a Python loop of
                          checksum calls (--models: this part alone)
  per call, 64 bytes      qaleh4.crc16/crc24a/crc/bit_crc vs python3-crcmod
  1 MiB and 64 MiB        qaleh4.crc24a vs the C function qalsCRC24a_8u of
                          the shared library called through ctypes (its fixed
                          cost per call, measured on one byte, is shown and
                          taken off), and vs python3-crcmod
  bit_crc_unpacked        a (1000, 8448) uint8 array with gCRC24A vs the
                          generator-matrix method in numpy: (bits @ G) mod 2
  threads                 crc24a over 64 MiB in 1 and 4 threads at once (the
                          GIL is released)

--module-dir is where `import qaleh4` finds the module (default: the
build folder build/python); --lib the shared library libqaleh4.so
(default: that of the release build, build/release/lib, built on demand).
"""

import argparse
import ctypes
import os
import pathlib
import statistics
import subprocess
import sys
import threading
import time
import timeit
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent


def best_of(fn, number, rounds):
    """The fastest of `rounds` timings of `number` calls, in seconds per call."""
    best = float("inf")
    for _ in range(rounds):
        t = time.perf_counter()
        for _ in range(number):
            fn()
        best = min(best, (time.perf_counter() - t) / number)
    return best


def paired(fns, number, rounds):
    """Alternating rounds of each function; the fastest per call of each."""
    best = [float("inf")] * len(fns)
    for _ in range(rounds):
        for i, fn in enumerate(fns):
            best[i] = min(best[i], best_of(fn, number, 1))
    return best


def paired_median(stmts, env, number, rounds):
    """Alternating rounds of each statement (timeit's loop around the
    statement itself, so that no function call of the benchmark is timed);
    the median per execution of each, in seconds."""
    timers = [timeit.Timer(stmt, globals=env) for stmt in stmts]
    times = [[] for _ in stmts]
    for _ in range(rounds):
        for t, out in zip(timers, times):
            out.append(t.timeit(number) / number)
    return [statistics.median(t) for t in times]


def models_section(qaleh4, crcmod, np, rounds):
    """The CRC models against the peers Python users have, with the targets
    they are held to."""
    rng = np.random.default_rng(2)
    print("CRC models (median of %d alternating rounds)" % rounds)
    print("  %8s %22s %14s %9s  target" % ("size", 'checksum("CRC-32", b)', "zlib.crc32(b)", "speed-up"))
    targets = {64: "1.3 (aim 2)", 1024: "1.5", 65536: "5", 1 << 20: "5"}
    for size in (64, 1024, 65536, 1 << 20):
        env = {"checksum": qaleh4.checksum, "crc32": zlib.crc32, "b": rng.bytes(size)}
        assert qaleh4.checksum("CRC-32", env["b"]) == zlib.crc32(env["b"])
        number = max(20, 400000 // max(1, size // 64)) if size < 65536 else (2000 if size == 65536 else 100)
        t_q, t_z = paired_median(['checksum("CRC-32", b)', "crc32(b)"], env, number, rounds)
        label = f"{size} B" if size < 1024 else f"{size >> 10} KiB" if size < 1 << 20 else "1 MiB"
        print(f"  {label:>8s} {t_q * 1e9:19.1f} ns {t_z * 1e9:11.1f} ns {t_z / t_q:9.2f}  {targets[size]}")

    mib = rng.bytes(1 << 20)
    print("  Crc.update of 1 MiB vs python3-crcmod (target 50)")
    for name in ("CRC-32C", "CRC-64/XZ"):
        m = next(x for x in qaleh4.models() if name in (x.name,) + x.aliases)
        init = int(format(m.init, f"0{m.width}b")[::-1], 2) if m.refin else m.init
        peer = crcmod.mkCrcFun((1 << m.width) | m.poly, initCrc=init ^ m.xorout, rev=m.refin, xorOut=m.xorout)
        c = qaleh4.Crc(name)
        assert qaleh4.Crc(name, mib).value == peer(mib)
        env = {"c": c, "peer": peer, "b": mib}
        t_q, t_p = paired_median(["c.update(b)", "peer(b)"], env, 5, rounds)
        print(f"    {name:10s} {len(mib) / t_q / 1e9:7.2f} GB/s vs {len(mib) / t_p / 1e9:6.3f} GB/s: {t_p / t_q:6.0f} times")

    rows = rng.integers(0, 256, size=(10000, 64), dtype=np.uint8)
    env = {"checksum": qaleh4.checksum, "checksum_rows": qaleh4.checksum_rows, "a": rows}
    assert qaleh4.checksum_rows("CRC-32", rows).tolist() == [qaleh4.checksum("CRC-32", r) for r in rows]
    t_rows, t_loop = paired_median(['checksum_rows("CRC-32", a)', '[checksum("CRC-32", r) for r in a]'], env, 3, rounds)
    print(f"  checksum_rows, (10000, 64) uint8: {t_rows * 1e6:.0f} us ({t_rows / 10000 * 1e9:.1f} ns a row) vs a loop of "
          f"checksum calls {t_loop * 1e3:.2f} ms: {t_loop / t_rows:.0f} times (target 3)\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--module-dir", default=str(ROOT / "build/python"))
    ap.add_argument("--lib", default=str(ROOT / "build/release/lib/libqaleh4.so"))
    ap.add_argument("--quick", action="store_true", help="fewer rounds, noisier")
    ap.add_argument("--models", action="store_true", help="the CRC models' figures alone")
    args = ap.parse_args()
    rounds = 3 if args.quick else 9

    sys.path.insert(0, args.module_dir)
    import crcmod
    import numpy as np
    import qaleh4

    if args.models:
        print(f"qaleh4 {qaleh4.version().version}, Python {sys.version.split()[0]}, module: {qaleh4.__file__}\n")
        models_section(qaleh4, crcmod, np, rounds)
        return

    if not os.path.exists(args.lib):
        for step in (["cmake", "--preset", "release"],
                     ["cmake", "--build", "--preset", "release", "--target", "qaleh4", "-j", "8"]):
            subprocess.run(step, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    lib = ctypes.CDLL(args.lib)
    c_crc24a = lib.qalsCRC24a_8u
    c_crc24a.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_uint32)]
    c_crc24a.restype = ctypes.c_int32

    print(f"qaleh4 {qaleh4.version().version}, Python {sys.version.split()[0]}, numpy {np.__version__}")
    print(f"module: {qaleh4.__file__}\nC library: {args.lib}\n")
    models_section(qaleh4, crcmod, np, rounds)

    rng = np.random.default_rng(1)
    m24a = crcmod.mkCrcFun(qaleh4.CRC24A_POLY, initCrc=0, rev=False, xorOut=0)

    # ---- per call on 64 bytes
    small = rng.bytes(64)
    print("Per call on 64 bytes (ns; below 1000 is the aim)")
    cases = [
        ("crc16(data)", lambda: qaleh4.crc16(small)),
        ("crc24a(data)", lambda: qaleh4.crc24a(small)),
        ("crc(data, 0x18005)", lambda: qaleh4.crc(small, 0x18005)),
        ('checksum("CRC-16/UMTS", data)', lambda: qaleh4.checksum("CRC-16/UMTS", small)),
        ("bit_crc(data, GCRC24A, 0, 512)", lambda: qaleh4.bit_crc(small, qaleh4.GCRC24A, 0, 512)),
        ("bit_crc(data, GCRC24C, 3, 44)", lambda: qaleh4.bit_crc(small, qaleh4.GCRC24C, 3, 44)),
        ("crcmod crc24a", lambda: m24a(small)),
    ]
    times = paired([fn for _, fn in cases], 20000, rounds)
    for (name, _), t in zip(cases, times):
        print(f"  {name:34s} {t * 1e9:8.0f}")

    # ---- large buffers: the module vs the C function, and vs crcmod
    one = (ctypes.c_uint8 * 1).from_buffer_copy(b"\x01")
    out = ctypes.c_uint32()
    overhead = best_of(lambda: c_crc24a(one, 1, ctypes.byref(out)), 20000, rounds)
    print(f"\nctypes cost of one C call (1 byte): {overhead * 1e9:.0f} ns, taken off the C times below")
    print("Throughput of crc24a (GB/s = 1e9 bytes/s)")
    print(f"  {'size':>8s} {'module':>8s} {'C':>8s} {'module/C':>9s} {'crcmod':>8s} {'module/crcmod':>14s}")
    for size in (1 << 20, 64 << 20):
        buf = rng.bytes(size)
        cbuf = (ctypes.c_uint8 * size).from_buffer_copy(buf)
        c_crc24a(cbuf, size, ctypes.byref(out))
        assert out.value == qaleh4.crc24a(buf)
        number = 200 if size == 1 << 20 else 4
        t_mod, t_c = paired([lambda: qaleh4.crc24a(buf), lambda: c_crc24a(cbuf, size, ctypes.byref(out))],
                            number, rounds)
        t_c = max(t_c - overhead, 1e-12)
        t_crcmod = best_of(lambda: m24a(buf), 1, 3 if size == 1 << 20 else 1)
        print(f"  {size >> 20:5d} MiB {size / t_mod / 1e9:8.2f} {size / t_c / 1e9:8.2f} {t_c / t_mod:9.3f} "
              f"{size / t_crcmod / 1e9:8.3f} {t_crcmod / t_mod:14.0f}")

    # ---- unpacked bits: (1000, 8448) uint8, gCRC24A
    k, width, g = 8448, 24, qaleh4.GCRC24A
    bits = rng.integers(0, 2, size=(1000, k), dtype=np.uint8)
    # The generator matrix: row i is the CRC of the block with bit i alone
    # set, x^(k-1-i+L) mod g; built once, as a simulator would, and not timed.
    rows, r = [], (g ^ (1 << width))  # x^L mod g
    for _ in range(k):
        rows.append(r)
        r <<= 1
        if r >> width:
            r ^= g
    rows.reverse()
    G = ((np.array(rows, dtype=np.uint64)[:, None] >> np.arange(width - 1, -1, -1, dtype=np.uint64)) & 1)
    G = G.astype(np.float32)
    weights = (1 << np.arange(width - 1, -1, -1)).astype(np.uint64)

    def matrix_method():
        # Sums of at most k ones, exact in float32.
        parity = (bits.astype(np.float32) @ G).astype(np.uint64) & 1
        return parity @ weights

    assert (matrix_method() == qaleh4.bit_crc_unpacked(bits, g)).all()
    t_ours, t_matrix = paired([lambda: qaleh4.bit_crc_unpacked(bits, g), matrix_method],
                              1, rounds if args.quick else 5)
    print(f"\nbit_crc_unpacked, (1000, {k}) uint8, gCRC24A: {t_ours * 1e3:.2f} ms "
          f"({bits.size / t_ours / 1e9:.2f} G elements/s); generator matrix in numpy "
          f"(float32 matmul, BLAS as installed): {t_matrix * 1e3:.1f} ms; ratio {t_matrix / t_ours:.0f}")

    as_float = bits.astype(np.float32)
    t_float = best_of(lambda: qaleh4.bit_crc_unpacked(as_float, g), 1, rounds)
    print(f"  the same array as float32: {t_float * 1e3:.2f} ms")

    # ---- threads: the GIL is released on large calls
    big = rng.bytes(64 << 20)

    def in_threads(n):
        ts = [threading.Thread(target=qaleh4.crc24a, args=(big,)) for _ in range(n)]
        t = time.perf_counter()
        for th in ts:
            th.start()
        for th in ts:
            th.join()
        return time.perf_counter() - t

    t1 = min(in_threads(1) for _ in range(rounds))
    t4 = min(in_threads(4) for _ in range(rounds))
    print(f"\ncrc24a over 64 MiB: 1 thread {len(big) / t1 / 1e9:.2f} GB/s; 4 threads at once "
          f"{4 * len(big) / t4 / 1e9:.2f} GB/s together ({4 * t1 / t4:.2f} times one thread)")


if __name__ == "__main__":
    main()
