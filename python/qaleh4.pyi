# SPDX-License-Identifier: MIT
"""Type stubs of the extension module qaleh4."""

from typing import NamedTuple, Optional, SupportsIndex, Union

import numpy as np
import numpy.typing as npt

# Anything with the buffer protocol, C-contiguous: bytes, bytearray,
# memoryview, array.array, numpy arrays (taken as their bytes).
Buffer = Union[bytes, bytearray, memoryview, npt.NDArray[np.generic]]
WritableBuffer = Union[bytearray, memoryview, npt.NDArray[np.generic]]
# An int, or anything operator.index takes (numpy's integer scalars).
Int = SupportsIndex

__version__: str

class VersionInfo(NamedTuple):
    major: int
    minor: int
    patch: int
    revision: int
    target: str
    name: str
    version: str
    build_date: str

class CrcModel(NamedTuple):
    name: str
    width: int
    poly: int       # without its x**width term
    init: int
    refin: bool
    refout: bool
    xorout: int
    check: int      # the CRC of b"123456789"
    residue: int
    aliases: tuple[str, ...]

class Crc:
    """A CRC model and a CRC running over it, in the manner of hashlib's objects."""
    def __init__(self, name: Union[str, "Crc", None] = None, data: Optional[Buffer] = None, *,
                 width: Optional[Int] = None, poly: Optional[Int] = None, init: Int = 0,
                 refin: Union[bool, Int] = False, refout: Union[bool, Int] = False, xorout: Int = 0) -> None: ...
    def update(self, data: Buffer) -> None: ...
    def digest(self) -> bytes: ...
    def hexdigest(self) -> str: ...
    def copy(self) -> "Crc": ...
    @property
    def value(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def width(self) -> int: ...
    @property
    def digest_size(self) -> int: ...

# A model: a name or alias of the catalogue (any case), a model written as
# "width=...,poly=...,...", or a Crc.
ModelLike = Union[str, Crc]

def checksum(name_or_crc: ModelLike, data: Buffer) -> int: ...
def checksum_rows(name_or_crc: ModelLike, array2d: npt.NDArray[np.uint8]) -> npt.NDArray[np.uint64]: ...
def checksum_combine(name_or_crc: ModelLike, crc_a: Int, crc_b: Int, len_b: Int) -> int: ...
def models() -> tuple[CrcModel, ...]: ...

CRC16_POLY: int
CRC24A_POLY: int
CRC24B_POLY: int
CRC24C_POLY: int
GCRC6: int
GCRC11: int
GCRC16: int
GCRC24A: int
GCRC24B: int
GCRC24C: int
GCRC8: int

def crc16(data: Buffer) -> int: ...
def crc24a(data: Buffer) -> int: ...
def crc24b(data: Buffer) -> int: ...
def crc24c(data: Buffer) -> int: ...
def crc(data: Buffer, poly: Int, init: Int = 0) -> int: ...
def bit_crc(data: Buffer, poly: Int, bit_offset: Int = 0, bit_len: Int | None = None, init: Int = 0) -> int: ...
def attach(buf: WritableBuffer, poly: Int, bit_offset: Int = 0, bit_len: Int | None = None, init: Int = 0) -> None: ...
def check(data: Buffer, poly: Int, bit_offset: Int = 0, bit_len: Int | None = None, init: Int = 0) -> bool: ...
def combine(poly: Int, crc_a: Int, crc_b: Int, bit_len_b: Int) -> int: ...
# A 1-D array gives an int, an array of shape (..., k) a uint32 array of shape (...).
def bit_crc_unpacked(bits: Buffer, poly: Int, init: Int = 0) -> npt.NDArray[np.uint32] | int: ...
def version() -> VersionInfo: ...
