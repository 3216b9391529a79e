// SPDX-License-Identifier: MIT
//
// The CRCs qalcrc knows: the four standard members, the built-in polynomials
// of the generic CRC and the check values of --check.
#ifndef QALCRC_MEMBERS_HPP
#define QALCRC_MEMBERS_HPP

#include <cstddef>
#include <cstdint>

#include "qaleh4.h"

namespace qalcrc {

struct Member {
    const char* option;  // without the leading dashes
    const char* label;
    CrcStatus (*bytes)(const uint8_t*, int32_t, uint32_t*);
    int digits;          // hex digits of the CRC
    CrcStatus (*bits)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t);
    uint32_t poly;
    // Published CRCs of "123456789" (--check): its 72 bits, and its bits 3 to
    // 68 (source offset 3, 69 bits).
    uint32_t check;
    uint32_t check_bits_3_69;
};

inline const Member kMembers[] = {
    {"crc16", "CRC16", qalsCRC16_8u, 4, qalsCRC16_1u, 0x11023, 0x9867, 0x290F},
    {"crc24a", "CRC24a", qalsCRC24a_8u, 6, qalsCRC24a_1u, 0x1864CFB, 0xCDE703, 0x3C48E6},
    {"crc24b", "CRC24b", qalsCRC24b_8u, 6, qalsCRC24b_1u, 0x1800063, 0x23EF52, 0xAAE731},
    {"crc24c", "CRC24c", qalsCRC24c_8u, 6, qalsCRC24c_1u, 0x1B2B117, 0xF48279, 0x0FAEC8},
};
inline constexpr size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];

}  // namespace qalcrc

#endif  // QALCRC_MEMBERS_HPP
