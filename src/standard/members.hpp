// SPDX-License-Identifier: MIT
// The four standard members: polynomial, width and every folding constant,
// derived at compile time from the polynomial alone and checked against the
// published values.
#ifndef QAL_STANDARD_MEMBERS_HPP
#define QAL_STANDARD_MEMBERS_HPP

#include <cstdint>

#include "frame/constants.hpp"
#include "frame/gf2.hpp"

namespace qal::standard::inline QAL_ISA {

// A member's constants are those of its polynomial, most significant bit
// first, on 32-bit residues (frame/constants.hpp).
using Member = fold::PolyConstants<fold::Msb, 32>;

inline constexpr Member kCrc16(16, 0x1023);
inline constexpr Member kCrc24a(24, 0x864CFB);
inline constexpr Member kCrc24b(24, 0x800063);
inline constexpr Member kCrc24c(24, 0xB2B117);

// Published constants: x^512, x^576, x^128, x^192, x^96, x^64 mod P' and
// mu = floor(x^64 / P').  The engine's carries by one and four blocks are the
// first four; the last three are checked through the same arithmetic.
constexpr bool matches(const Member& m, uint64_t pn, uint32_t k512, uint32_t k576, uint32_t k128,
                       uint32_t k192, uint32_t k96, uint32_t k64, uint64_t mu) {
    const uint64_t pn_full = m.pn_low() | (uint64_t(1) << 32);
    return pn_full == pn && m.carry_lo(4) == k512 && m.carry_hi(4) == k576 && m.carry_lo(1) == k128 &&
           m.carry_hi(1) == k192 && m.residue(96) == k96 && m.residue(64) == k64 && gf2::barrett_mu(pn) == mu;
}
static_assert(matches(kCrc16, 0x110230000, 0x5CED0000, 0x58DF0000, 0xB3650000, 0xEA080000, 0x954E0000,
                      0xE4790000, 0x111323677));
static_assert(matches(kCrc24a, 0x1864CFB00, 0x467D2400, 0x1F428700, 0x64E4D700, 0x2C8C9D00, 0xFD7E0C00,
                      0xD9FE8C00, 0x1F845FE24));
static_assert(matches(kCrc24b, 0x180006300, 0xA0660100, 0xB5015B00, 0x80140500, 0x42000100, 0x09000200,
                      0x90042100, 0x1FFFF83FF));
static_assert(matches(kCrc24c, 0x1B2B11700, 0x74665600, 0x1C70EC00, 0x6CCC8E00, 0x8CFA5500, 0x13979900,
                      0x74809300, 0x1C52CDCAD));

// Check values of "123456789".
static_assert(gf2::bitwise_crc("123456789", 16, kCrc16.poly()) == 0x9867);
static_assert(gf2::bitwise_crc("123456789", 24, kCrc24a.poly()) == 0xCDE703);
static_assert(gf2::bitwise_crc("123456789", 24, kCrc24b.poly()) == 0x23EF52);
static_assert(gf2::bitwise_crc("123456789", 24, kCrc24c.poly()) == 0xF48279);

}  // namespace qal::standard::inline QAL_ISA

#endif  // QAL_STANDARD_MEMBERS_HPP
