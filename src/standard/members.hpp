// SPDX-License-Identifier: MIT
// The four standard members: polynomial, width and every folding constant,
// derived at compile time from the polynomial alone and checked against the
// published values.
#ifndef QAL_STANDARD_MEMBERS_HPP
#define QAL_STANDARD_MEMBERS_HPP

#include <cstdint>

#include "frame/gf2.hpp"

namespace qal::inline QAL_ISA::standard {

// The four-lane engine moves a lane four blocks per pass; the wide passes
// (frame/wide.hpp) carry a value up to 16 blocks along.
inline constexpr int kLanes = 4;
inline constexpr int kMaxCarry = 16;

// One member's constants, offered under the names that both folding engines
// use (frame/clmul.hpp).  Every residue is modulo P' = P * x^(32-w), below
// 2^32 with its low 32-w bits zero, and enters a product as it stands.
class Member {
public:
    static constexpr int kReach = kMaxCarry;
    constexpr Member(unsigned w, uint64_t p)
        : width(w), poly(p), pn_(gf2::normalise(p, int(w))), mu_(gf2::barrett_mu(pn_)),
          x96_(gf2::xpow_mod(96, pn_)), x64_(gf2::xpow_mod(64, pn_)) {
        for (int m = 1; m <= kMaxCarry; ++m) {
            carry_[m - 1][0] = gf2::xpow_mod(uint32_t(128 * m), pn_);
            carry_[m - 1][1] = gf2::xpow_mod(uint32_t(128 * m + 64), pn_);
        }
    }

    unsigned width;  // w: 16 or 24
    uint64_t poly;   // P, leading term included

    // x^(128m) and x^(128m+64) for m = 1..16 blocks: m = 1 in the single
    // lane, the merge of the lanes and the tail, m = 4 in the lanes' passes,
    // the others in the wide passes.
    constexpr uint64_t carry_lo(int m) const { return carry_[m - 1][0]; }
    constexpr uint64_t carry_hi(int m) const { return carry_[m - 1][1]; }
    constexpr uint64_t final_x96() const { return x96_; }
    constexpr uint64_t final_x64() const { return x64_; }
    constexpr uint64_t barrett_mu() const { return mu_; }  // floor(x^64 / P'), 33 bits
    constexpr uint64_t pn() const { return pn_; }

private:
    uint64_t pn_;
    uint64_t mu_;
    uint32_t x96_;
    uint32_t x64_;
    uint32_t carry_[kMaxCarry][2] = {};
};

inline constexpr Member kCrc16(16, 0x11023);
inline constexpr Member kCrc24a(24, 0x1864CFB);
inline constexpr Member kCrc24b(24, 0x1800063);
inline constexpr Member kCrc24c(24, 0x1B2B117);

// Published constants: x^512, x^576, x^128, x^192, x^96, x^64 mod P' and mu.
constexpr bool matches(const Member& m, uint64_t pn, uint32_t k512, uint32_t k576, uint32_t k128,
                       uint32_t k192, uint32_t k96, uint32_t k64, uint64_t mu) {
    return m.pn() == pn && m.carry_lo(4) == k512 && m.carry_hi(4) == k576 && m.carry_lo(1) == k128 &&
           m.carry_hi(1) == k192 && m.final_x96() == k96 && m.final_x64() == k64 && m.barrett_mu() == mu;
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
