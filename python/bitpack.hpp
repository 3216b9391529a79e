// SPDX-License-Identifier: MIT
//
// The bit packing of qaleh4.bit_crc_unpacked: rows held one bit per element
// (numpy arrays of 0 and 1) made into the MSB-first bytes that qalBitCrc
// takes.  Plain C++ over the buffer's memory, no Python: bitpack.cpp is the
// module's one unit built for AVX2, the instruction set the library assumes;
// the binding itself is built without it, so that importing the module on an
// older processor runs nothing but its processor check before it refuses.
#ifndef QALEH4_PYTHON_BITPACK_HPP
#define QALEH4_PYTHON_BITPACK_HPP

#include <cstdint>

namespace qaleh4_python {

// Packs k elements of 0 and 1 at src into ceil(k/8) bytes at out, the first
// element the most significant bit of the first byte, the last byte's unused
// low bits 0.  Returns false when an element is neither 0 nor 1 (the bytes
// are then meaningless).  Reads k elements and writes ceil(k/8) bytes only.
using PackFn = bool (*)(const void* src, int64_t k, uint8_t* out);

// The element types a row may hold, in native byte order: one byte (uint8,
// int8, bool), unsigned or signed integers of 2, 4 or 8 bytes (compared as
// their bit patterns, so both signs count alike), float32 and float64 (-0.0
// counts as 0; NaN and every other value are neither 0 nor 1).
enum class BitElement { byte, int16, int32, int64, float32, float64 };

// The packer for rows of `element`.  Called only once the module's
// processor check has passed.
PackFn bit_packer(BitElement element);

}  // namespace qaleh4_python

#endif  // QALEH4_PYTHON_BITPACK_HPP
