# SPDX-License-Identifier: MIT
"""The one rule for empty input, in every function: the CRC of no bytes or
no bits is the initial value reduced to the CRC's width (the C functions
refuse a length below 1; the module does not)."""

import numpy as np
import pytest

import bitmodel
import qaleh4

GENERATORS = [qaleh4.GCRC6, qaleh4.GCRC11, qaleh4.GCRC16, qaleh4.GCRC24A, qaleh4.GCRC24B, qaleh4.GCRC24C,
              qaleh4.GCRC8, 0x3, 0x1DB710641]
INITS = [0, 1, 0x5A5A5A5A, 0xFFFFFFFF]
EMPTY = [b"", bytearray(), memoryview(b"abc")[3:], np.zeros(0, np.uint32)]


def test_members():
    for fn in (qaleh4.crc16, qaleh4.crc24a, qaleh4.crc24b, qaleh4.crc24c):
        assert [fn(e) for e in EMPTY] == [0] * len(EMPTY), fn.__name__


@pytest.mark.parametrize("row", qaleh4._catalogue, ids=lambda r: r[0])
def test_every_catalogue_row(row):
    name, width, poly, init, _ = row
    for i in INITS + [init]:
        want = i & ((1 << width) - 1)
        assert want == bitmodel.crc_bytes(b"", poly, i)
        if width % 8 == 0:
            assert [qaleh4.crc(e, poly, i) for e in EMPTY] == [want] * len(EMPTY), (name, i)
        assert qaleh4.bit_crc(b"", poly, init=i) == want, (name, i)


@pytest.mark.parametrize("poly", GENERATORS, ids=hex)
def test_every_generator(poly):
    """bit_crc, attach, check and bit_crc_unpacked on blocks of no bits, at
    every bit position of a byte and at the very end of the data."""
    width = bitmodel.degree(poly)
    for init in INITS:
        want = init & ((1 << width) - 1)
        field = [(want >> (width - 1 - j)) & 1 for j in range(width)]
        data = bytes(range(7, 12))
        for off in list(range(9)) + [40]:
            assert qaleh4.bit_crc(data, poly, off, 0, init) == want, (off, init)
        assert qaleh4.bit_crc(data, poly, 40, None, init) == want
        assert qaleh4.bit_crc(b"", poly, init=init) == want
        for off in range(9):
            buf = bytearray(b"\xA5" * 6)
            before = bitmodel.bits_of(buf)
            qaleh4.attach(buf, poly, off, 0, init)
            assert bitmodel.bits_of(buf) == before[:off] + field + before[off + width:], (off, init)
            assert qaleh4.check(buf, poly, off, 0, init) is True
        # The parity field alone, as a block of no bits followed by its CRC.
        buf = bytearray((width + 7) // 8)
        qaleh4.attach(buf, poly, 8 * len(buf) - width, None, init)
        assert qaleh4.check(bytes(buf), poly, 8 * len(buf) - width, init=init)
        assert qaleh4.bit_crc_unpacked(np.zeros(0, np.uint8), poly, init) == want
        assert qaleh4.bit_crc_unpacked(np.zeros((3, 0), np.float64), poly, init).tolist() == [want] * 3
    # An empty block combined after A leaves A's CRC (reduced) as it is.
    assert qaleh4.combine(poly, 0xFFFFFFFF, 0, 0) == (1 << width) - 1
