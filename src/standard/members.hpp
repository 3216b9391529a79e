// The four standard members: polynomial, width and every folding constant,
// derived at compile time from the polynomial alone and checked against the
// published values.
#ifndef QAL_STANDARD_MEMBERS_HPP
#define QAL_STANDARD_MEMBERS_HPP

#include <cstdint>

#include "frame/gf2.hpp"

namespace qal::standard {

struct Member {
    unsigned width;   // w: 16 or 24
    uint64_t poly;    // P, leading term included
    uint64_t pn;      // P' = P * x^(32-w)
    // Residues modulo P', each below 2^32 with its low 32-w bits zero.
    uint32_t x512;    // x^512: low half of a lane, 64-byte fold
    uint32_t x576;    // x^576: high half of a lane, 64-byte fold
    uint32_t x128;    // x^128: low half, 16-byte fold
    uint32_t x192;    // x^192: high half, 16-byte fold
    uint32_t x96;     // x^96: 128 -> 96 bits in the final reduction
    uint32_t x64;     // x^64: 96 -> 64 bits in the final reduction
    uint64_t mu;      // floor(x^64 / P'), 33 bits
};

constexpr Member make_member(unsigned w, uint64_t p) {
    const uint64_t pn = gf2::normalise(p, int(w));
    return Member{
        w, p, pn,
        gf2::xpow_mod(512, pn), gf2::xpow_mod(576, pn),
        gf2::xpow_mod(128, pn), gf2::xpow_mod(192, pn),
        gf2::xpow_mod(96, pn), gf2::xpow_mod(64, pn),
        gf2::barrett_mu(pn),
    };
}

inline constexpr Member kCrc16 = make_member(16, 0x11023);
inline constexpr Member kCrc24a = make_member(24, 0x1864CFB);
inline constexpr Member kCrc24b = make_member(24, 0x1800063);
inline constexpr Member kCrc24c = make_member(24, 0x1B2B117);

// Published constants.
constexpr bool matches(const Member& m, uint64_t pn, uint32_t k512, uint32_t k576, uint32_t k128,
                       uint32_t k192, uint32_t k96, uint32_t k64, uint64_t mu) {
    return m.pn == pn && m.x512 == k512 && m.x576 == k576 && m.x128 == k128 && m.x192 == k192 &&
           m.x96 == k96 && m.x64 == k64 && m.mu == mu;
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
static_assert(gf2::bitwise_crc("123456789", 16, kCrc16.poly) == 0x9867);
static_assert(gf2::bitwise_crc("123456789", 24, kCrc24a.poly) == 0xCDE703);
static_assert(gf2::bitwise_crc("123456789", 24, kCrc24b.poly) == 0x23EF52);
static_assert(gf2::bitwise_crc("123456789", 24, kCrc24c.poly) == 0xF48279);

}  // namespace qal::standard

#endif  // QAL_STANDARD_MEMBERS_HPP
