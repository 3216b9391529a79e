# SPDX-License-Identifier: MIT
"""The CRC models (qaleh4.Crc, checksum, checksum_rows, checksum_combine,
models): every entry of the catalogue against python3-crccheck (any width),
python3-crcmod (where it has the width and bit order), zlib and binascii
(CRC-32); the objects, numpy arrays, rows, combine and the errors."""

import ast
import binascii
import pathlib
import random
import re
import zlib
from concurrent.futures import ThreadPoolExecutor

import crccheck.crc
import crcmod
import numpy as np
import pytest

import qaleh4

MODELS = qaleh4.models()
NAMES = [m.name for m in MODELS]
RNG = random.Random(20261225)
DATA = RNG.randbytes((1 << 20) + 64)
# Every length to 64, then across the folding thresholds of the engine.
LENGTHS = list(range(65)) + [100, 127, 128, 129, 255, 256, 257, 511, 1000, 4097]


def reflect(v, width):
    return int(format(v, f"0{width}b")[::-1], 2)


def crccheck_of(m):
    """crccheck's generic CRC takes the catalogue's parameters as they are."""
    return crccheck.crc.Crc(m.width, m.poly, m.init, m.refin, m.refout, m.xorout)


def crcmod_of(m):
    """crcmod's initCrc is the register before the first byte xored with the
    final xor, in the register's own orientation (reflected for rev=True)."""
    init = reflect(m.init, m.width) if m.refin else m.init
    return crcmod.mkCrcFun((1 << m.width) | m.poly, initCrc=init ^ m.xorout, rev=m.refin, xorOut=m.xorout)


def test_catalogue_is_the_table():
    """models() holds the table, names unique, and each check value is the
    one crccheck computes from the parameters."""
    assert len(MODELS) >= 100 and len(set(n.upper() for n in NAMES)) == len(NAMES)
    for m in MODELS:
        assert crccheck_of(m).calc(b"123456789") == m.check, m.name
    assert qaleh4.models() is MODELS  # made once
    iscsi = MODELS[NAMES.index("CRC-32/ISCSI")]
    assert iscsi == ("CRC-32/ISCSI", 32, 0x1EDC6F41, 0xFFFFFFFF, True, True, 0xFFFFFFFF, 0xE3069283, 0xB798B438,
                     ("CRC-32/BASE91-C", "CRC-32/CASTAGNOLI", "CRC-32/INTERLAKEN", "CRC-32C", "CRC-32/NVME"))


@pytest.mark.parametrize("m", MODELS, ids=NAMES)
def test_every_model(m):
    """By every name and alias in any case, through each face, its check
    value; over every length and alignment, in one call and in pieces, what
    crccheck gives; the model's own parameters give the same."""
    for name in (m.name, m.name.lower()) + m.aliases + tuple(a.swapcase() for a in m.aliases):
        assert qaleh4.checksum(name, b"123456789") == m.check, name
        c = qaleh4.Crc(name, b"123456789")
        assert (c.value, c.width, c.digest_size) == (m.check, m.width, (m.width + 7) // 8), name
    own = qaleh4.Crc(width=m.width, poly=m.poly, init=m.init, refin=m.refin, refout=m.refout, xorout=m.xorout)
    ref = crccheck_of(m)
    for n in LENGTHS:
        start = n % 5
        view = memoryview(DATA)[start:start + n]
        want = ref.calc(view)
        assert qaleh4.checksum(m.name, view) == want, n
        piece = qaleh4.Crc(own)
        for a, b in ((0, n // 3), (n // 3, n // 2), (n // 2, n)):
            piece.update(view[a:b])
        assert piece.value == want, n
    assert qaleh4.checksum(own, DATA[:3000]) == ref.calc(DATA[:3000])


CRCMOD = [m for m in MODELS if m.width in (8, 16, 24, 32, 64) and m.refin == m.refout]


@pytest.mark.parametrize("m", CRCMOD, ids=[m.name for m in CRCMOD])
def test_against_crcmod(m):
    """Long messages and every short length against crcmod where it has the
    model (its widths, input and output reflected alike)."""
    ref = crcmod_of(m)
    assert ref(b"123456789") == m.check
    for n in list(range(0, 300, 7)) + [4096, 65536 + 7, (1 << 20) + 3]:
        assert qaleh4.checksum(m.name, DATA[1:1 + n]) == ref(DATA[1:1 + n]), n


def test_crc32_against_zlib_and_binascii():
    c = qaleh4.Crc("CRC-32")
    for n in list(range(300)) + [65536 + 5, 1 << 20]:
        chunk = DATA[n:2 * n]
        assert qaleh4.checksum("CRC-32", chunk) == zlib.crc32(chunk) == binascii.crc32(chunk), n
        c.update(chunk)
    assert c.value == zlib.crc32(b"".join(DATA[n:2 * n] for n in list(range(300)) + [65536 + 5, 1 << 20]))


def test_crc_object():
    c = qaleh4.Crc("crc-64/xz")
    assert (c.name, c.width, c.digest_size) == ("CRC-64/XZ", 64, 8)
    assert c.value == 0 and c.digest() == bytes(8)  # the CRC of nothing: init, reflected, xorout
    c.update(b"1234")
    d = c.copy()
    c.update(b"56789")
    assert c.value == 0x995DC9BBDF1939FA and d.value == qaleh4.checksum("CRC-64/XZ", b"1234")
    assert c.digest() == (0x995DC9BBDF1939FA).to_bytes(8, "big") and c.hexdigest() == "995dc9bbdf1939fa"
    assert repr(c) == "<qaleh4.Crc CRC-64/XZ, value 0x995DC9BBDF1939FA>"
    # Digests of widths that are no multiple of 8: ceil(width / 8) bytes, big-endian.
    g = qaleh4.Crc("CRC-12/UMTS", b"123456789")
    assert (g.digest(), g.hexdigest(), g.digest_size) == (b"\x0d\xaf", "0daf", 2)
    assert qaleh4.Crc("CRC-3/ROHC", b"123456789").digest() == b"\x06"
    # A model of one's own, by keywords or in the catalogue's notation, is
    # named by its notation; the notation's check= is verified.
    k = qaleh4.Crc(width=16, poly=0x8005, init=0xFFFF, refin=True, refout=1)
    assert k.name == "width=16,poly=0x8005,init=0xFFFF,refin=1,refout=1,xorout=0x0000"
    assert qaleh4.Crc(k.name, b"123456789").value == 0x4B37 == qaleh4.checksum("MODBUS", b"123456789")
    assert qaleh4.Crc("width=16 poly=0x8005 init=0xffff refin=true refout=true xorout=0 check=0x4b37 "
                      "residue=0x0000 name=\"CRC-16/MODBUS\"").name == k.name
    # Crc(another Crc) takes its model, not its CRC so far.
    assert qaleh4.Crc(c).value == 0 and qaleh4.Crc(c).name == "CRC-64/XZ"
    # checksum of a Crc leaves the object's CRC as it is.
    assert qaleh4.checksum(d, b"x") == qaleh4.checksum("CRC-64/XZ", b"x") and d.value == qaleh4.checksum(c, b"1234")
    # Keyword arguments of the fast calls.
    assert qaleh4.checksum(name_or_crc="CRC-32", data=b"a") == zlib.crc32(b"a")
    e = qaleh4.Crc(name="CRC-32")
    e.update(data=b"a")
    assert e.value == zlib.crc32(b"a")


@pytest.mark.parametrize("dtype", [np.uint8, np.int16, np.uint32, np.float64, np.complex128])
def test_numpy_arrays_as_their_bytes(dtype):
    raw = DATA[:4096 * 4]
    a = np.frombuffer(raw, dtype=dtype).reshape(8, -1)
    assert qaleh4.checksum("CRC-32C", a) == qaleh4.checksum("CRC-32C", raw)
    c = qaleh4.Crc("CRC-32C")
    c.update(a[:4])
    c.update(a[4:])
    assert c.value == qaleh4.checksum("CRC-32C", raw)
    with pytest.raises(ValueError, match="C-contiguous"):
        c.update(a[:, ::2])


def test_rows():
    a = np.frombuffer(DATA[:10000 * 64], np.uint8).reshape(10000, 64)
    for model in ("CRC-32", "CRC-64/XZ", "CRC-5/USB", qaleh4.Crc(width=33, poly=0x1_2345_6789, init=3)):
        got = qaleh4.checksum_rows(model, a)
        assert got.dtype == np.uint64 and got.shape == (10000,)
        assert got.tolist() == [qaleh4.checksum(model, row) for row in a]
    # Rows apart by more than their length (a slice of a wider array), rows
    # read backwards, no rows and rows of no bytes.
    wide = np.frombuffer(DATA[:300 * 100], np.uint8).reshape(300, 100)
    for view in (wide[:, 3:70], wide[::-3, :]):
        assert qaleh4.checksum_rows("CRC-16/ARC", view).tolist() == [qaleh4.checksum("CRC-16/ARC", bytes(r)) for r in view]
    assert qaleh4.checksum_rows("CRC-32", np.zeros((0, 8), np.uint8)).shape == (0,)
    assert qaleh4.checksum_rows("CRC-32/BZIP2", np.zeros((3, 0), np.uint8)).tolist() == [0] * 3


@pytest.mark.parametrize("name", ["CRC-3/GSM", "CRC-5/USB", "CRC-12/UMTS", "CRC-16/MODBUS", "CRC-32", "CRC-40/GSM",
                                  "CRC-64/XZ", "CRC-64/ECMA-182"])
def test_combine(name):
    rng = random.Random(name)
    for _ in range(60):
        a, b = rng.randrange(0, 600), rng.randrange(0, 3000)
        x, y = DATA[:a], DATA[a:a + b]
        got = qaleh4.checksum_combine(name, qaleh4.checksum(name, x), qaleh4.checksum(name, y), len(y))
        assert got == qaleh4.checksum(name, x + y), (a, b)
    assert qaleh4.checksum_combine(name, 1, qaleh4.checksum(name, b""), 0) == 1


BAD = [
    (lambda: qaleh4.Crc("CRC-32X"), ValueError,
     r"^no CRC model named 'CRC-32X' in the catalogue; the closest: .*CRC-32C \(CRC-32/ISCSI\), CRC-32 \(CRC-32/ISO-HDLC\) "
     r"\(qaleh4.models\(\) lists them all\)$"),
    (lambda: qaleh4.checksum("castagnoli", b""), ValueError, r"the closest: CRC-32/CASTAGNOLI \(CRC-32/ISCSI\) \("),
    (lambda: qaleh4.checksum("modbus\0", b""), ValueError, "no CRC model named"),
    (lambda: qaleh4.Crc(width=16, poly=0x18005), ValueError,
     r"^poly must be 1 to 0xFFFF for width 16, got 0x18005 \(a model's poly is written without its x\^16 term: 0x8005\)$"),
    (lambda: qaleh4.Crc(width=0, poly=1), ValueError, r"^width must be in 1\.\.64, got 0$"),
    (lambda: qaleh4.Crc(width=8, poly=7, init=256), ValueError, "^init must be 0 to 0xFF for width 8, got 0x100$"),
    (lambda: qaleh4.Crc(width=8, poly=7, xorout=-1), ValueError, "^xorout must be in 0..0xFFFFFFFFFFFFFFFF, got -1$"),
    (lambda: qaleh4.Crc(width=8, poly=7, refin=2), ValueError, r"^refin must be in 0\.\.1, got 2$"),
    (lambda: qaleh4.Crc(width=8, poly=0), ValueError, "^poly must be 1 to 0xFF for width 8, got 0x0$"),
    (lambda: qaleh4.Crc("width=8,poly=7,check=0x12"), ValueError, r"check=0x12 is not this model's check value: .* is 0xF4"),
    (lambda: qaleh4.Crc("width=8,poly=7,wdth=3"), ValueError, "unknown key 'wdth'"),
    (lambda: qaleh4.Crc("width=8"), ValueError, "no poly="),
    (lambda: qaleh4.Crc(), TypeError, "needs a model"),
    (lambda: qaleh4.Crc("CRC-32", width=32), TypeError, "not both"),
    (lambda: qaleh4.Crc(32), TypeError, r"^name must be a CRC model's name \(str"),
    (lambda: qaleh4.Crc(width="32", poly=7), TypeError, "^width must be an int, not str$"),
    (lambda: qaleh4.Crc(width=8, poly=7.0), TypeError, "^poly must be an int, not float$"),
    (lambda: qaleh4.checksum(b"CRC-32", b""), TypeError, "^name_or_crc must be .* not bytes$"),
    (lambda: qaleh4.checksum("CRC-32", "text"), TypeError, "^data must be a bytes-like object.*not str$"),
    (lambda: qaleh4.checksum("CRC-32"), TypeError, r"missing required argument 'data' \(pos 2\)"),
    (lambda: qaleh4.checksum("CRC-32", b"", b""), TypeError, r"takes at most 2 positional arguments \(3 given\)"),
    (lambda: qaleh4.checksum("CRC-32", b"", crc=1), TypeError, "unexpected keyword argument 'crc'"),
    (lambda: qaleh4.Crc("CRC-32").update(5), TypeError, "^data must be a bytes-like object"),
    (lambda: qaleh4.checksum_rows("CRC-32", np.zeros(8, np.uint8)), ValueError, "must have 2 dimensions.*checksum"),
    (lambda: qaleh4.checksum_rows("CRC-32", np.zeros((2, 2), np.uint32)), TypeError, r"view\(numpy.uint8\)"),
    (lambda: qaleh4.checksum_rows("CRC-32", np.zeros((4, 4), np.uint8)[:, ::2]), ValueError, "rows must each be contiguous"),
    (lambda: qaleh4.checksum_rows("CRC-32", [[1, 2]]), TypeError, "^array2d must be a 2-D numpy array"),
    (lambda: qaleh4.checksum_combine("CRC-16/ARC", 0x10000, 0, 1), ValueError, "^crc_a must be in 0..0xFFFF for width 16, got 65536$"),
    (lambda: qaleh4.checksum_combine("CRC-16/ARC", 0, -1, 1), ValueError, "^crc_b must be in"),
    (lambda: qaleh4.checksum_combine("CRC-16/ARC", 0, 0, 1 << 64), ValueError, r"^len_b must be in 0\.\.2\*\*64-1"),
    (lambda: qaleh4.checksum_combine("CRC-16/ARC", 0, 0, 1.0), TypeError, "^len_b must be an int, not float$"),
]


@pytest.mark.parametrize("call,error,message", BAD, ids=range(len(BAD)))
def test_bad_input(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_threads():
    """Threads with objects of their own, and one object shared: its updates
    run one at a time, so the CRC is that of the pieces in some order."""
    big = DATA[:1 << 20]
    want = qaleh4.checksum("CRC-32C", big)

    def own(i):
        c = qaleh4.Crc("CRC-32C")
        for k in range(0, len(big), 1 << 16):
            c.update(memoryview(big)[k:k + (1 << 16)])
        return c.value, qaleh4.checksum("CRC-32C", big), qaleh4.checksum_rows("CRC-32C", np.frombuffer(big, np.uint8).reshape(16, -1)).tolist()

    rows = [qaleh4.checksum("CRC-32C", big[k:k + (1 << 16)]) for k in range(0, len(big), 1 << 16)]
    with ThreadPoolExecutor(8) as pool:
        assert all(r == (want, want, rows) for r in pool.map(own, range(32)))
    shared = qaleh4.Crc("CRC-32/ISO-HDLC")
    piece = bytes(8192)
    with ThreadPoolExecutor(8) as pool:
        list(pool.map(lambda _: shared.update(piece), range(64)))
    assert shared.value == zlib.crc32(bytes(8192 * 64))


def test_docstrings_and_stubs():
    names = ["checksum", "checksum_rows", "checksum_combine", "models"]
    for name in names:
        assert getattr(qaleh4, name).__doc__.startswith(name + "("), name
    assert qaleh4.Crc.__doc__.startswith("Crc(name")
    for method in ("update", "digest", "hexdigest", "copy"):
        assert getattr(qaleh4.Crc, method).__doc__.startswith(method + "("), method
    stubs = pathlib.Path(qaleh4.__file__).with_name("qaleh4.pyi").read_text()
    tree = ast.parse(stubs)
    defined = {n.name for n in ast.walk(tree) if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    assert set(names) | {"Crc", "CrcModel", "update", "digest", "hexdigest", "copy", "value", "name", "width",
                         "digest_size"} <= defined
    assert re.search(r"^def checksum\(name_or_crc", stubs, re.M)
