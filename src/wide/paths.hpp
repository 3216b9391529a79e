// SPDX-License-Identifier: MIT
// The entry points of the wide folding paths, one set per register width,
// each defined in the translation unit built for its width (wide/x256.cpp,
// wide/x512.cpp) and called by the narrow code only after cpu::fold_width()
// has said that the processor runs it.  They take plain values only: the
// types of the engines differ from one unit to the next (frame/isa.hpp).
//
// The lengths from which each width runs were measured on the machines the
// benchmark report names (docs/benchmarks.md): below them the 128-bit passes
// are as fast or faster, since the wide pass must fill its registers before it
// saves anything.
#ifndef QAL_WIDE_PATHS_HPP
#define QAL_WIDE_PATHS_HPP

#include <cstddef>
#include <cstdint>

#include "qaleh4.h"

namespace qal::wide_paths {

// From these lengths (bytes) the standard members and the generic CRC take the
// widest pass the processor has.
// 128 bytes fill the two 512-bit or four 256-bit registers of the shortest
// pass.
inline constexpr size_t kStandardFrom = 128;
inline constexpr uint32_t kGenericFrom = 128;

// qalsCRC_8u over len >= kGenericFrom bytes after its pointer and length
// checks: the rest of its dispatch and checks, with its statuses, on the wide
// passes.  The same arguments, so that qalsCRC_8u reaches it with a bare jump.
CrcStatus generic_x256(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t* crc);
CrcStatus generic_x512(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t* crc);

// The two most used built-in polynomials, 0x18BB7 (built-in record 2) and
// the CRC-32 polynomial (record 6), have entries of their own: qalsCRC_8u has
// told them apart already and jumps straight to their kernels.
template <int I>
CrcStatus builtin_x256(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc);
template <int I>
CrcStatus builtin_x512(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc);

// A standard member's byte- and bit-stream CRCs over n >= kStandardFrom
// bytes, after the export's checks and the gate, one instance per member
// (Poly its polynomial): no switch on the polynomial stands between the
// export's jump and the member's pass.  The byte-stream entry stores the CRC
// through crc, the bit-stream entry writes the field and takes the caller's
// n = ceil(bitLen / 8) as well; both return crcOk.
template <uint64_t Poly>
CrcStatus standard_bytes_x256(const uint8_t* src, size_t n, uint32_t* crc);
template <uint64_t Poly>
CrcStatus standard_bytes_x512(const uint8_t* src, size_t n, uint32_t* crc);

template <uint64_t Poly>
CrcStatus standard_bits_x256(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst, int32_t dst_bit_offset,
                             int32_t bit_len, size_t n);
template <uint64_t Poly>
CrcStatus standard_bits_x512(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst, int32_t dst_bit_offset,
                             int32_t bit_len, size_t n);

}  // namespace qal::wide_paths

#endif  // QAL_WIDE_PATHS_HPP
