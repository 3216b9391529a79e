#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed of the Python module qaleh4, each figure paired with its peer in one
process, the two timed in alternating rounds (the fastest round of each
counts: other work on the machine only ever slows a round down).

    /usr/bin/python3 bench/bench_python.py [--module-dir DIR] [--lib FILE] [--quick]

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
import subprocess
import sys
import threading
import time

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


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--module-dir", default=str(ROOT / "build/python"))
    ap.add_argument("--lib", default=str(ROOT / "build/release/lib/libqaleh4.so"))
    ap.add_argument("--quick", action="store_true", help="fewer rounds, noisier")
    args = ap.parse_args()
    rounds = 3 if args.quick else 9

    sys.path.insert(0, args.module_dir)
    import crcmod
    import numpy as np
    import qaleh4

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

    rng = np.random.default_rng(1)
    m24a = crcmod.mkCrcFun(qaleh4.CRC24A_POLY, initCrc=0, rev=False, xorOut=0)

    # ---- per call on 64 bytes
    small = rng.bytes(64)
    print("Per call on 64 bytes (ns; below 1000 is the aim)")
    cases = [
        ("crc16(data)", lambda: qaleh4.crc16(small)),
        ("crc24a(data)", lambda: qaleh4.crc24a(small)),
        ("crc(data, 0x18005)", lambda: qaleh4.crc(small, 0x18005)),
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
