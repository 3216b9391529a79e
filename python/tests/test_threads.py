# SPDX-License-Identifier: MIT
"""Many Python threads at once: large calls run without the GIL, small ones
with it, and new polynomials enter the record caches from several threads at
once.  Every result is compared with the one computed alone beforehand."""

import random
from concurrent.futures import ThreadPoolExecutor

import crcmod
import numpy as np

import qaleh4

THREADS = 16


def test_many_threads_agree_with_serial_results():
    rng = random.Random(16)
    big = rng.randbytes(3 << 20)
    blocks = np.random.default_rng(16).integers(0, 2, size=(64, 8448), dtype=np.uint8)
    # Fresh polynomials, never used before in this process, several threads
    # per polynomial; past the caches' bound of 1024 as well.
    fresh = [(1 << 32) | rng.getrandbits(32) for _ in range(1100)]
    fresh_bits = [(1 << 29) | rng.getrandbits(29) for _ in range(200)]

    tasks = []
    for i in range(THREADS * 4):
        n = len(big) - i * 4099
        tasks += [
            (qaleh4.crc24a, (memoryview(big)[i:n],)),
            (qaleh4.crc16, (big[i:i + 64],)),
            (qaleh4.crc, (memoryview(big)[:n], 0x104C11DB7, i)),
            (qaleh4.bit_crc, (big, qaleh4.GCRC11, i, 8 * n - 2 * i, i)),
            (qaleh4.bit_crc_unpacked, (blocks[i % 8:], qaleh4.GCRC24B, i)),
        ]
    tasks += [(qaleh4.crc, (big[:1000 + i], p, i)) for i, p in enumerate(fresh) for _ in range(3)]
    tasks += [(qaleh4.bit_crc, (big[:5000], p, 3, 9000 + i)) for i, p in enumerate(fresh_bits) for _ in range(3)]
    rng.shuffle(tasks)

    def run(task):
        fn, args = task
        out = fn(*args)
        return out.tolist() if isinstance(out, np.ndarray) else out

    # The fresh generic polynomials' expected values come from crcmod, so
    # that the threaded run is the first to build their records.
    # Those of the fresh bit generators are computed alone after the run.
    fresh, fresh_bits = set(fresh), set(fresh_bits)
    expected = []
    for fn, args in tasks:
        if fn is qaleh4.crc and args[1] in fresh:
            expected.append(crcmod.mkCrcFun(args[1], initCrc=args[2], rev=False)(args[0]))
        elif fn is qaleh4.bit_crc and args[1] in fresh_bits:
            expected.append(None)
        else:
            expected.append(run((fn, args)))

    with ThreadPoolExecutor(THREADS) as pool:
        got = list(pool.map(run, tasks))
    for task, e, g in zip(tasks, expected, got):
        assert g == (run(task) if e is None else e), task[0].__name__
