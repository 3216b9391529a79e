// SPDX-License-Identifier: MIT
// The bit-stream functions' view of their source and destination: the masks
// of the message's first and last byte, and the CRC written as a bit field.
// Shared by the bit-stream functions and their wide entries.
#ifndef QAL_STANDARD_BITFIELD_HPP
#define QAL_STANDARD_BITFIELD_HPP

#include <cstdint>
#include <immintrin.h>

#include "frame/load.hpp"

namespace qal::standard::inline QAL_ISA {

// Writes the w-bit CRC, the low bits of c, into the field at dst (K = w / 8
// bytes); each destination byte is written exactly once.  With offset 0 the
// K bytes are stored straight from the vector register that holds the CRC.
// Otherwise they are composed in one little-endian word (this is an x86-64
// library) and only dst[0] and dst[K] are read, for the OR.
template <unsigned K>
inline void place(uint8_t* dst, int32_t dst_bit_offset, fold::v128 c) {
    static_assert(K == 2 || K == 3);
    if (dst_bit_offset == 0) {
        _mm_storeu_si16(dst, c);
        if constexpr (K == 3) dst[2] = uint8_t(_mm_extract_epi8(c, 2));
        return;
    }
    // Bits shifted beyond bit 31 of v are lost, and for K = 2 so is byte 3 of
    // v; from offsets 0 to 8 neither holds a bit of c.
    const uint32_t v = uint32_t(_mm_cvtsi128_si32(c)) << (uint32_t(dst_bit_offset) % 32);
    const uint32_t word = v | uint32_t(dst[0]) | uint32_t(dst[K]) << (8 * K);
    for (unsigned j = 0; j <= K; ++j) dst[j] = uint8_t(word >> (8 * j));
}

// The masks of the message's first and last byte (fold::EdgeMasks).  The
// first byte keeps its bits from the source offset up (none from an offset
// of 8 on; offsets count modulo 32, as the 32-bit shift takes them), the last
// byte its low bitLen mod 8 bits, or all eight when that is 0.  All ones
// above bit 7 in both.
inline fold::EdgeMasks edge_masks(int32_t src_bit_offset, int32_t bit_len) {
    const uint64_t above = ~uint64_t(0xFF);
    return {
        .first = uint64_t(0xFFFFFFFFu << (uint32_t(src_bit_offset) % 32)) | above,
        .last = uint64_t(0xFFu >> ((8 - unsigned(bit_len) % 8) % 8)) | above,
    };
}

}  // namespace qal::standard::inline QAL_ISA

#endif  // QAL_STANDARD_BITFIELD_HPP
