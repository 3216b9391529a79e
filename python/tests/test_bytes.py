# SPDX-License-Identifier: MIT
"""The byte CRCs (crc16, crc24a/b/c and the generic crc) against the bit
model and against python3-crcmod."""

import array
import random

import crcmod
import numpy as np
import pytest

import bitmodel
import qaleh4

MEMBERS = [
    (qaleh4.crc16, qaleh4.CRC16_POLY),
    (qaleh4.crc24a, qaleh4.CRC24A_POLY),
    (qaleh4.crc24b, qaleh4.CRC24B_POLY),
    (qaleh4.crc24c, qaleh4.CRC24C_POLY),
]

# Built-in polynomials and ones that need a record, of every degree.
GENERIC = [
    (0x11021, 0xFFFF), (0x11023, 0), (0x18BB7, 0), (0x1864CFB, 0xB704CE), (0x104C11DB7, 0xFFFFFFFF),
    (0x107, 0), (0x131, 0xFF), (0x18005, 0x1234), (0x15D6DCB, 0xFEDCBA), (0x1814141AB, 0), (0x1000000AF, 0xDEADBEEF),
]

# Every length across the folding thresholds, then some large ones.
LENGTHS = list(range(0, 300)) + [511, 1023, 1024, 1025, 4095, 4096, 4097, 65536 + 7, (1 << 20) + 3]

RNG = random.Random(20261224)
DATA = RNG.randbytes((1 << 20) + 64)


def crcmod_fn(poly, init):
    return crcmod.mkCrcFun(poly, initCrc=init, rev=False, xorOut=0)


def test_catalogue_check_values():
    """Every CRC of the catalogue gives its check value and the model's: by
    crc where the degree is 8, 16, 24 or 32, by bit_crc everywhere."""
    for name, width, poly, init, check in qaleh4._catalogue:
        assert check == bitmodel.crc_bytes(b"123456789", poly, init), name
        assert qaleh4.bit_crc(b"123456789", poly, init=init) == check, name
        if width % 8 == 0:
            assert qaleh4.crc(b"123456789", poly, init) == check, name
    assert [f(b"123456789") for f, _ in MEMBERS] == [0x9867, 0xCDE703, 0x23EF52, 0xF48279]


@pytest.mark.parametrize("fn,poly", MEMBERS, ids=lambda v: getattr(v, "__name__", hex(v) if isinstance(v, int) else v))
def test_members_sweep(fn, poly):
    ref = crcmod_fn(poly, 0)
    for n in LENGTHS:
        for start in (0, 1, 3) if n < 4096 else (5,):
            view = memoryview(DATA)[start:start + n]
            assert fn(view) == ref(view), (n, start)
    for n in range(0, 48):
        assert fn(DATA[:n]) == bitmodel.crc_bytes(DATA[:n], poly), n


@pytest.mark.parametrize("poly,init", GENERIC, ids=lambda v: hex(v))
def test_generic_sweep(poly, init):
    ref = crcmod_fn(poly, init)
    for n in LENGTHS:
        start = n % 7
        view = memoryview(DATA)[start:start + n]
        assert qaleh4.crc(view, poly, init) == ref(view), n
    for n in range(0, 48):
        assert qaleh4.crc(DATA[:n], poly, init) == bitmodel.crc_bytes(DATA[:n], poly, init), n
    # Only the low d bits of init count.
    width = bitmodel.degree(poly)
    if width < 32:
        assert qaleh4.crc(DATA[:100], poly, init | (1 << width)) == qaleh4.crc(DATA[:100], poly, init)


def test_generic_random_polynomials():
    """Random generators of each degree, each with its own record."""
    rng = random.Random(7)
    for width in (8, 16, 24, 32):
        for _ in range(8):
            poly = (1 << width) | rng.getrandbits(width)
            init = rng.getrandbits(width)
            n = rng.randrange(0, 3000)
            assert qaleh4.crc(DATA[:n], poly, init) == crcmod_fn(poly, init)(DATA[:n]), (hex(poly), n)


@pytest.mark.parametrize("make", [
    bytes, bytearray, memoryview,
    lambda b: np.frombuffer(b, dtype=np.uint8),
    lambda b: np.frombuffer(b, dtype=np.uint32).reshape(-1, 4),
    lambda b: array.array("I", b),
], ids=["bytes", "bytearray", "memoryview", "uint8", "uint32-2d", "array"])
def test_buffer_kinds(make):
    """Any C-contiguous buffer counts as its bytes."""
    raw = DATA[:4096 + 64]
    assert qaleh4.crc24a(make(raw)) == crcmod_fn(qaleh4.CRC24A_POLY, 0)(raw)
    assert qaleh4.crc(make(raw), 0x18005, 7) == crcmod_fn(0x18005, 7)(raw)


def test_beyond_a_library_call():
    """More bytes than one library call takes (2**31 - 1): a mapping of zero
    pages with a few bytes set at both ends, against the CRC computed from its
    definition term by term."""
    n = (1 << 31) + 37
    try:
        data = np.zeros(n, dtype=np.uint8)
    except MemoryError:
        pytest.skip("no room to map 2 GiB")
    data[:2] = (0x80, 0x01)
    data[-3:] = (0x01, 0x00, 0xFF)
    ones = [0, 15, 8 * n - 24 + 7] + list(range(8 * n - 8, 8 * n))
    for fn, poly in MEMBERS[:2]:
        assert fn(data) == bitmodel.crc_sparse(8 * n, ones, poly)
    poly, init = 0x1814141AB, 0x12345678
    assert qaleh4.crc(data, poly, init) == bitmodel.crc_sparse(8 * n, ones, poly, init)
    assert qaleh4.bit_crc(data, qaleh4.GCRC11, 3, 8 * n - 5, 0x5A5) == \
        bitmodel.crc_sparse(8 * n - 5, [i - 3 for i in ones if 3 <= i < 8 * n - 2], qaleh4.GCRC11, 0x5A5)
