# SPDX-License-Identifier: MIT
"""Bad input: a TypeError or ValueError that says what is wrong, never a
crash, and nothing written by a call that fails."""

import ast
import importlib.metadata
import pathlib
import re

import numpy as np
import pytest

import qaleh4

G = qaleh4.GCRC24A
BAD = [
    # wrong types
    (lambda: qaleh4.crc16(123), TypeError, "bytes-like object"),
    (lambda: qaleh4.crc24c("text"), TypeError, "not str"),
    (lambda: qaleh4.crc(b"x", 1.5), TypeError, "poly must be an int"),
    (lambda: qaleh4.crc(b"x", 0x107, "1"), TypeError, "init must be an int"),
    (lambda: qaleh4.bit_crc(b"x", G, 0.0), TypeError, "bit_offset must be an int"),
    (lambda: qaleh4.attach(b"abcdef", G, 0, 8), TypeError, "writable"),
    (lambda: qaleh4.bit_crc_unpacked([0, 1, 1], G), TypeError, "numpy array"),
    (lambda: qaleh4.bit_crc_unpacked(np.zeros(8, np.complex64), G), TypeError, "format"),
    (lambda: qaleh4.bit_crc_unpacked(np.zeros(8, np.float16), G), TypeError, "format"),
    (lambda: qaleh4.bit_crc_unpacked(np.zeros(8, ">i4"), G), TypeError, "byte order"),
    # non-contiguous arrays
    (lambda: qaleh4.crc24a(np.zeros(64, np.uint8)[::2]), ValueError, r"C-contiguous \(.*ascontiguousarray\)$"),
    (lambda: qaleh4.bit_crc(memoryview(bytes(64))[::3], G), ValueError, "C-contiguous"),
    (lambda: qaleh4.bit_crc_unpacked(np.zeros((4, 16), np.uint8)[:, ::2], G), ValueError, "C-contiguous"),
    (lambda: qaleh4.bit_crc_unpacked(np.zeros((4, 16), np.uint8).T, G), ValueError, "C-contiguous"),
    # values other than 0 and 1, in each packing step and each element type
    (lambda: qaleh4.bit_crc_unpacked(np.array([0, 1, 2], np.uint8), G), ValueError, r"bits\[2\] = 2 is neither"),
    (lambda: qaleh4.bit_crc_unpacked(np.eye(40, dtype=np.uint8) * np.uint8(128), G), ValueError, r"bits\[0, 0\] = 128"),
    (lambda: qaleh4.bit_crc_unpacked(np.pad(np.ones((2, 1), np.int8), ((0, 0), (38, 0)), constant_values=-1), G),
     ValueError, r"bits\[0, 0\] = -1"),
    (lambda: qaleh4.bit_crc_unpacked(np.r_[np.zeros(32), np.ones(7), 3].astype(np.int64).reshape(1, 40), G),
     ValueError, r"bits\[0, 39\] = 3"),
    (lambda: qaleh4.bit_crc_unpacked(np.array([[0, 1], [1, 0.5]]), G), ValueError, r"bits\[1, 1\] = 0.5"),
    (lambda: qaleh4.bit_crc_unpacked(np.array([1.0, np.nan], np.float32), G), ValueError, r"bits\[1\] = nan"),
    (lambda: qaleh4.bit_crc_unpacked(np.array([0, 257], np.uint16), G), ValueError, r"bits\[1\] = 257 is neither"),
    (lambda: qaleh4.bit_crc_unpacked(np.r_[np.ones(9), -1, np.zeros(6)].astype(np.float32), G), ValueError,
     r"bits\[9\] = -1.0"),
    (lambda: qaleh4.bit_crc_unpacked(np.r_[np.ones(12), np.nan, np.zeros(3)], G), ValueError, r"bits\[12\] = nan"),
    (lambda: qaleh4.bit_crc_unpacked(np.array([0] * 5 + [(1 << 32) | 1] + [0] * 10, np.uint64), G), ValueError,
     r"bits\[5\] = 4294967297"),
    (lambda: qaleh4.bit_crc_unpacked(np.array([0] * 3 + [-1] + [0] * 4, np.int32), G), ValueError,
     r"bits\[3\] = -1"),
    (lambda: qaleh4.bit_crc_unpacked(np.uint8(1), G), ValueError, "at least one dimension"),
    # lengths beyond the data, negative offsets and lengths
    (lambda: qaleh4.bit_crc(b"ab", G, 10, 7), ValueError, "beyond the data's 16 bits"),
    (lambda: qaleh4.bit_crc(b"ab", G, 17), ValueError, "bit_offset 17 is beyond the data's 16 bits$"),
    (lambda: qaleh4.check(b"ab", G, 3), ValueError, "bit_offset 3 leaves no room for the 24 parity bits in the data's 16"),
    (lambda: qaleh4.bit_crc(b"ab", G, -1, 3), ValueError, "bit_offset must be in 0.."),
    (lambda: qaleh4.bit_crc(b"ab", G, 0, -1), ValueError, "bit_len must be in 0.."),
    (lambda: qaleh4.bit_crc(b"ab", G, 1 << 70), ValueError, "bit_offset must be in 0.."),
    # the block fits, its parity bits do not
    (lambda: qaleh4.attach(bytearray(4), G, 0, 9), ValueError,
     r"^the block fits, but its 24 parity bits after bit_offset \+ bit_len = 0 \+ 9 are beyond the data's 32 bits$"),
    (lambda: qaleh4.check(bytes(4), G, 1, 8), ValueError, "its 24 parity bits .* beyond the data's 32 bits"),
    (lambda: qaleh4.check(bytes(4), G, 1, 32), ValueError, r"^bit_offset \+ bit_len = 1 \+ 32 is beyond"),
    (lambda: qaleh4.combine(G, 1, 2, -5), ValueError, "bit_len_b"),
    (lambda: qaleh4.combine(G, -1, 2, 5), ValueError, "crc_a"),
    (lambda: qaleh4.combine(G, 1, 1 << 32, 5), ValueError, "crc_b"),
    # bad polynomials and init values; the library's statuses by name
    (lambda: qaleh4.crc(b"x", 0x1021), ValueError, r"degree 12; .* 1\.\.32\): crcErrPolyDegree"),
    (lambda: qaleh4.crc(b"", 0x61), ValueError, "crcErrPolyDegree"),
    (lambda: qaleh4.bit_crc(b"x", 1 << 33), ValueError, r"poly 0x200000000 \(degree 33\): crcErrPolyDegree"),
    (lambda: qaleh4.bit_crc(b"x", 1), ValueError, "crcErrPolyDegree"),
    (lambda: qaleh4.combine(1 << 40, 0, 0, 1), ValueError, "crcErrPolyDegree"),
    (lambda: qaleh4.bit_crc_unpacked(np.zeros(4, np.uint8), 1 << 62), ValueError, "crcErrPolyDegree"),
    (lambda: qaleh4.crc(b"x", 0), ValueError, "poly must be in 1.."),
    (lambda: qaleh4.crc(b"x", -0x11021), ValueError, "poly must be in 1.."),
    (lambda: qaleh4.bit_crc(b"x", 1 << 64), ValueError, "poly must be in 1.."),
    (lambda: qaleh4.crc(b"x", 0x107, -1), ValueError, "init must be in 0..4294967295"),
    (lambda: qaleh4.bit_crc(b"x", G, 0, 8, 1 << 32), ValueError, "init must be in 0..4294967295"),
    # ints too large to print (Python refuses over 4300 digits): the name, the
    # range and the size; numbers that fit are shown
    (lambda: qaleh4.bit_crc(b"x", G, 10 ** 5000), ValueError,
     r"^bit_offset must be in 0\.\.9223372036854775807, got an int of 16610 bits$"),
    (lambda: qaleh4.check(b"x", G, 0, -(10 ** 5000)), ValueError, "bit_len must be in 0.*, got a negative int of 16610"),
    (lambda: qaleh4.crc(b"x", 10 ** 5000), ValueError, r"poly must be in 1\.\.9223372036854775807, got an int"),
    (lambda: qaleh4.combine(G, 0, 0, 1 << 128), ValueError, "got an int of 129 bits"),
    (lambda: qaleh4.combine(G, 0, 0, (1 << 128) - 1), ValueError, "got 340282366920938463463374607431768211455$"),
    # numpy scalars stand for ints only when they are integers
    (lambda: qaleh4.combine(G, np.float64(1), 0, 8), TypeError, "crc_a must be an int, not numpy.float64"),
    (lambda: qaleh4.bit_crc(b"xy", G, np.uint8(3), np.int64(-1)), ValueError, "bit_len must be in 0.*, got -1$"),
    # a bool array made as a view of other bytes: numpy shows True, the byte is 2
    (lambda: qaleh4.bit_crc_unpacked(np.frombuffer(bytes([0, 1, 2, 1]), np.bool_), G), ValueError,
     r"^bits must hold only 0 and 1, but the bool bits\[2\] is stored as the byte 2, which is neither$"),
    (lambda: qaleh4.bit_crc_unpacked(np.frombuffer(bytes([1] * 40 + [255] + [0] * 7), np.bool_).reshape(2, 24), G),
     ValueError, r"the bool bits\[1, 16\] is stored as the byte 255"),
]


@pytest.mark.parametrize("call,error,message", BAD, ids=range(len(BAD)))
def test_bad_input(call, error, message):
    with pytest.raises(error, match=message):
        call()


# Spans whose sums pass 2**63: each message quotes only the numbers passed
# (and the parity bits and the data's size), never a sum that wrapped.
HUGE = 2 ** 63 - 1
SPANS = [
    (qaleh4.check, b"", (HUGE, None)), (qaleh4.check, b"", (HUGE, HUGE)), (qaleh4.check, bytes(8), (HUGE - 40, 60)),
    (qaleh4.bit_crc, b"", (HUGE, None)), (qaleh4.bit_crc, bytes(3), (HUGE, HUGE)), (qaleh4.bit_crc, b"a", (1, HUGE)),
    (qaleh4.attach, bytearray(5), (HUGE, None)), (qaleh4.attach, bytearray(5), (16, HUGE)),
    (qaleh4.attach, bytearray(5), (HUGE - 20, 21)),
]


@pytest.mark.parametrize("fn,data,span", SPANS, ids=range(len(SPANS)))
def test_huge_spans_quote_what_was_passed(fn, data, span):
    with pytest.raises(ValueError, match="beyond|no room") as e:
        fn(data, G, *span)
    quoted = {int(n) for n in re.findall(r"\d+", str(e.value))}
    assert quoted <= {n for n in span if n is not None} | {24, 8 * len(data)}, str(e.value)


def test_failed_attach_writes_nothing():
    buf = bytearray(range(4))
    for args in [(G, 0, 9), (G, -1, 0), (1 << 40, 0, 0), (G, 0, 8, -1)]:
        with pytest.raises(ValueError):
            qaleh4.attach(buf, *args)
    assert buf == bytearray(range(4))
    # The block and its field may end at the last bit of the buffer.
    qaleh4.attach(buf, G, 0, 8)
    assert qaleh4.check(buf, G, 0, 8)


def test_docstrings_and_stubs():
    names = ["crc16", "crc24a", "crc24b", "crc24c", "crc", "bit_crc", "attach", "check", "combine",
             "bit_crc_unpacked", "version"]
    for name in names:
        assert getattr(qaleh4, name).__doc__.startswith(name + "("), name
    stubs = pathlib.Path(qaleh4.__file__).with_name("qaleh4.pyi").read_text()
    ast.parse(stubs)
    for name in names:
        assert f"def {name}(" in stubs, name
    v = qaleh4.version()
    assert (v.major, v.minor, v.patch, v.target) == (2022, 1, 0, "h4")
    assert v.version.startswith("2022.1.0 (r0x") and v.name == "qalE AVX2 (h4)"
    # __version__ is the release of the version record, and the installed
    # distribution's version (every install route records one).
    assert qaleh4.__version__ == "2022.1.0" == importlib.metadata.version("qaleh4")
