# SPDX-License-Identifier: MIT
"""The bit-exact CRCs (bit_crc, attach, check, combine) against the bit
model: MSB-first bit positions, any offset and length, any degree 1..32."""

import random

import numpy as np
import pytest

import bitmodel
import qaleh4

GCRCS = {
    "gcrc6": qaleh4.GCRC6, "gcrc11": qaleh4.GCRC11, "gcrc16": qaleh4.GCRC16, "gcrc24a": qaleh4.GCRC24A,
    "gcrc24b": qaleh4.GCRC24B, "gcrc24c": qaleh4.GCRC24C, "gcrc8": qaleh4.GCRC8,
}
_rng = random.Random(38212)
# The seven generators and a random one of every degree 1..32 (one without
# its constant term among them).
POLYS = list(GCRCS.values()) + [bitmodel.random_poly(_rng, w) for w in range(1, 33)] + [0x1864CFA]
DATA = _rng.randbytes(1 << 12)


def test_standard_values():
    assert (qaleh4.GCRC6, qaleh4.GCRC11, qaleh4.GCRC16, qaleh4.GCRC24A, qaleh4.GCRC24B, qaleh4.GCRC24C,
            qaleh4.GCRC8) == (0x61, 0xE21, 0x11021, 0x1864CFB, 0x1800063, 0x1B2B117, 0x19B)
    # The first 44 bits of "123456", TS 38.212's CRC24C.
    assert qaleh4.bit_crc(b"123456", qaleh4.GCRC24C, 0, 44) == 0x4988C4
    assert qaleh4.bit_crc(b"123456789", qaleh4.GCRC16) == 0x31C3


@pytest.mark.parametrize("poly", POLYS, ids=hex)
def test_bit_crc_sweep(poly):
    rng = random.Random(poly)
    bits = bitmodel.bits_of(DATA[:400])
    cases = [(off, n) for off in range(0, 18) for n in (0, 1, 7, 8, 9, 63, 64, 65)]
    cases += [(rng.randrange(18), rng.randrange(3000)) for _ in range(30)]
    for off, n in cases:
        init = rng.getrandbits(32)
        got = qaleh4.bit_crc(DATA, poly, off, n, init)
        assert got == bitmodel.crc_bits(bits[off:off + n] if off + n <= len(bits) else
                                        bitmodel.bits_of(DATA)[off:off + n], poly, init), (off, n)
    # bit_len None runs to the end of the data; the defaults are offset 0, init 0.
    short = DATA[:40]
    assert qaleh4.bit_crc(short, poly, 5) == bitmodel.crc_span(short, poly, 5, 8 * 40 - 5)
    assert qaleh4.bit_crc(short, poly) == qaleh4.bit_crc(short, poly, bit_offset=0, bit_len=320, init=0)


@pytest.mark.parametrize("poly", POLYS[:7] + POLYS[7::9], ids=hex)
def test_resume_and_combine(poly):
    """A CRC resumed with init = the CRC so far, and combined from the CRCs of
    two pieces, equals the CRC of the whole."""
    rng = random.Random(~poly)
    for _ in range(25):
        off, a, b = rng.randrange(8), rng.randrange(2000), rng.randrange(20000)
        init = rng.getrandbits(32)
        whole = qaleh4.bit_crc(DATA, poly, off, a + b, init)
        crc_a = qaleh4.bit_crc(DATA, poly, off, a, init)
        assert qaleh4.bit_crc(DATA, poly, off + a, b, crc_a) == whole
        assert qaleh4.combine(poly, crc_a, qaleh4.bit_crc(DATA, poly, off + a, b), b) == whole
    assert qaleh4.combine(poly, 0, 0, 1 << 40) == 0


@pytest.mark.parametrize("poly", POLYS[:7] + POLYS[7::5], ids=hex)
def test_attach_and_check(poly):
    """attach writes exactly the L parity bits; check accepts the block and
    refuses every single-bit error in the block and its parity."""
    width = bitmodel.degree(poly)
    rng = random.Random(poly + 1)
    for off, n in [(0, 0), (0, 8), (3, 44), (7, 1), (5, 200), (1, 8448 - 1)]:
        init = rng.getrandbits(width)
        before = bytearray(rng.randbytes((off + n + width + 7) // 8 + 2))
        buf = bytearray(before)
        assert qaleh4.attach(buf, poly, off, n, init) is None
        bits_before, bits_after = bitmodel.bits_of(before), bitmodel.bits_of(buf)
        crc = bitmodel.crc_bits(bits_before[off:off + n], poly, init)
        field = [(crc >> (width - 1 - j)) & 1 for j in range(width)]
        assert bits_after == bits_before[:off + n] + field + bits_before[off + n + width:], (off, n)
        assert qaleh4.check(buf, poly, off, n, init) is True
        if n <= 200:
            for q in range(off, off + n + width):
                buf[q // 8] ^= 0x80 >> (q % 8)
                assert qaleh4.check(bytes(buf), poly, off, n, init) is False, (off, n, q)
                buf[q // 8] ^= 0x80 >> (q % 8)
    # bit_len None: the block runs up to the parity at the buffer's end.
    for off in (0, 3):
        buf = bytearray(rng.randbytes(9))
        qaleh4.attach(buf, poly, off, None)
        n = 72 - off - width
        assert qaleh4.check(buf, poly, off, n) and qaleh4.check(bytes(buf), poly, off, None)
        parity = int("".join(map(str, bitmodel.bits_of(buf)[off + n:])), 2)
        assert parity == bitmodel.crc_span(buf, poly, off, n)


def test_defaults_and_numpy_scalars():
    """check(block, g) and attach(buf, g) cover the whole buffer; numpy's
    integer scalars go wherever an int does, as bit_crc_unpacked's results
    go into combine."""
    rng = np.random.default_rng(19)
    g = qaleh4.GCRC24A
    buf = bytearray(rng.bytes(40))
    qaleh4.attach(buf, g)
    assert qaleh4.check(buf, g) and qaleh4.check(bytes(buf), g, 0, 8 * 40 - 24)
    assert qaleh4.crc24a(buf) == 0
    buf[3] ^= 1
    assert not qaleh4.check(buf, g)

    a, b = rng.integers(0, 2, size=(2, 333), dtype=np.uint8)
    crc_a, crc_b = qaleh4.bit_crc_unpacked(np.stack([a, b]), g)
    assert type(crc_a) is np.uint32
    whole = qaleh4.bit_crc_unpacked(np.concatenate([a, b]), g)
    assert qaleh4.combine(g, crc_a, crc_b, np.int64(b.size)) == whole
    assert qaleh4.combine(np.int64(g), int(crc_a), np.uint64(crc_b), b.size) == whole
    packed = np.packbits(np.concatenate([a, b])).tobytes()
    assert qaleh4.bit_crc(packed, np.uint32(g), np.uint16(333), np.int32(333), crc_a) == whole
    assert qaleh4.crc(packed, np.uint32(0x11021), np.uint16(0xFFFF)) == bitmodel.crc_bytes(packed, 0x11021, 0xFFFF)
