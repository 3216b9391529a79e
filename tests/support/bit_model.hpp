// SPDX-License-Identifier: MIT
//
// Independent model of the bit-stream CRCs: which source bits take part, the
// bit-by-bit CRC of the message they make, and where the CRC bits land in the
// destination.  Written bit by bit, in terms of bit positions, so that it
// shares no masks or shifts with the library.
#ifndef QAL_TEST_BIT_MODEL_HPP
#define QAL_TEST_BIT_MODEL_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reference.hpp"

namespace qal::test {

// Byte i of the message: the source bits at positions 8i..8i+7 that take
// part, i.e. those below bitLen and, in byte 0, those at or above the source
// offset (taken as a 32-bit shift count: 8..31 drop all of byte 0, 32 and
// more wrap).
inline uint8_t bit_message_byte(const uint8_t* src, size_t i, int32_t src_off, int32_t bit_len) {
    uint8_t b = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        const int64_t p = int64_t(8 * i + bit);
        const bool kept = p < bit_len && (i > 0 || bit >= uint32_t(src_off) % 32);
        if (kept) b |= uint8_t(src[i] & (1u << bit));
    }
    return b;
}

inline uint32_t bit_reference_crc(const uint8_t* src, int32_t src_off, int32_t bit_len, uint64_t poly,
                                  unsigned width) {
    std::vector<uint8_t> msg((size_t(bit_len) + 7) / 8);
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = bit_message_byte(src, i, src_off, bit_len);
    return reference_crc(msg, poly, width);
}

// Bytes of the destination field: k = width / 8 for offset 0, k + 1 for any
// other offset.
inline size_t bit_field_bytes(unsigned width, int32_t dst_off) { return width / 8 + (dst_off != 0 ? 1 : 0); }

// The field after the call, from the field before it: bit j of the CRC at bit
// position (offset mod 32) + j; offset 0 replaces the k bytes, any other
// offset replaces the bytes between the first and the last and ORs into
// those two; bits beyond the field are lost.
inline void bit_place(uint8_t* field, uint32_t c, unsigned width, int32_t dst_off) {
    const size_t span = bit_field_bytes(width, dst_off);
    for (size_t i = dst_off == 0 ? 0 : 1; i < width / 8; ++i) field[i] = 0;
    for (unsigned j = 0; j < width; ++j) {
        const size_t pos = uint32_t(dst_off) % 32 + j;
        if ((c >> j & 1u) && pos < 8 * span) field[pos / 8] |= uint8_t(1u << (pos % 8));
    }
}

}  // namespace qal::test

#endif  // QAL_TEST_BIT_MODEL_HPP
