# SPDX-License-Identifier: MIT
"""bit_crc_unpacked: blocks held one bit per element, every row against the
packed bit_crc of that row and against the bit model."""

import numpy as np
import pytest

import bitmodel
import qaleh4

DTYPES = [np.uint8, np.bool_, np.int8, np.int16, np.uint16, np.int32, np.uint32, np.int64, np.uint64,
          np.float32, np.float64]


def packed_rows(bits2d, poly, init):
    return [qaleh4.bit_crc(np.packbits(row.astype(np.uint8)).tobytes(), poly, 0, row.size, init) for row in bits2d]


@pytest.mark.parametrize("dtype", DTYPES, ids=lambda d: np.dtype(d).name)
def test_rows_match_bit_crc(dtype):
    """Every row length across the packing steps (32, 8 and single elements)."""
    rng = np.random.default_rng(np.dtype(dtype).num)
    for k in list(range(0, 70)) + [255, 256, 257, 1000, 8448]:
        bits = rng.integers(0, 2, size=(5, k)).astype(dtype)
        init = int(rng.integers(0, 1 << 24))
        got = qaleh4.bit_crc_unpacked(bits, qaleh4.GCRC24A, init)
        assert got.dtype == np.uint32 and got.shape == (5,)
        assert got.tolist() == packed_rows(bits, qaleh4.GCRC24A, init), k
        # One row alone gives an int.
        one = qaleh4.bit_crc_unpacked(bits[2], qaleh4.GCRC24A, init)
        assert type(one) is int and one == got[2]
    row = rng.integers(0, 2, size=77).astype(dtype)
    for poly in (qaleh4.GCRC6, qaleh4.GCRC11, 0x3, 0x1DB710641):
        assert qaleh4.bit_crc_unpacked(row, poly) == bitmodel.crc_bits(row.astype(int).tolist(), poly)


def test_negative_zero_is_zero():
    """-0.0 compares equal to 0, in every packing step."""
    rng = np.random.default_rng(0)
    bits = rng.integers(0, 2, size=(3, 45), dtype=np.uint8)
    for dtype in (np.float32, np.float64):
        signed = np.where(bits == 0, -0.0, 1.0).astype(dtype)
        assert (qaleh4.bit_crc_unpacked(signed, qaleh4.GCRC11) == qaleh4.bit_crc_unpacked(bits, qaleh4.GCRC11)).all()


def test_shapes():
    rng = np.random.default_rng(3)
    bits = rng.integers(0, 2, size=(2, 3, 4, 50), dtype=np.uint8)
    got = qaleh4.bit_crc_unpacked(bits, qaleh4.GCRC16)
    assert got.shape == (2, 3, 4)
    assert got.reshape(-1).tolist() == packed_rows(bits.reshape(-1, 50), qaleh4.GCRC16, 0)
    assert qaleh4.bit_crc_unpacked(np.zeros((0, 9), np.uint8), qaleh4.GCRC8).shape == (0,)
    # Empty blocks: the CRC is init.
    assert qaleh4.bit_crc_unpacked(np.zeros((3, 0), np.float32), qaleh4.GCRC11, 0x7FF).tolist() == [0x7FF] * 3
    assert qaleh4.bit_crc_unpacked(np.zeros(0, np.uint8), qaleh4.GCRC6, 0x15) == 0x15
    # A transport block of TS 38.212 with its CRC attached checks to 0.
    block = rng.integers(0, 2, size=8424, dtype=np.uint8)
    crc = qaleh4.bit_crc_unpacked(block, qaleh4.GCRC24A)
    parity = np.array([(crc >> (23 - j)) & 1 for j in range(24)], np.uint8)
    assert qaleh4.bit_crc_unpacked(np.concatenate([block, parity]), qaleh4.GCRC24A) == 0


def test_batch_of_transport_blocks():
    """The benchmark's shape: 1000 blocks of 8448 bits."""
    rng = np.random.default_rng(8448)
    bits = rng.integers(0, 2, size=(1000, 8448), dtype=np.uint8)
    got = qaleh4.bit_crc_unpacked(bits, qaleh4.GCRC24A)
    packed = np.packbits(bits, axis=1)
    assert got.tolist() == [qaleh4.crc24a(row) for row in packed]
