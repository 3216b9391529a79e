// SPDX-License-Identifier: MIT
// Folding constants derived at compile time from a polynomial.
#ifndef QAL_FRAME_CONSTANTS_HPP
#define QAL_FRAME_CONSTANTS_HPP

#include <cstdint>

#include "frame/gf2.hpp"

namespace qal::inline QAL_ISA::clmul {

// The folding constants of one polynomial P of degree w (8, 16, 24 or 32),
// derived at compile time from P alone, under the names that both folding
// engines use (frame/clmul.hpp): the standard members' constants, and those
// of the generic CRC's built-in polynomials on the wide passes.  Every residue
// is modulo P' (frame/clmul.hpp), below 2^32 with its low 32-w bits zero, and
// enters a product as it stands.  A value can be carried up to kReach blocks.
class PolyConstants {
public:
    static constexpr int kReach = 16;
    constexpr PolyConstants(unsigned w, uint64_t p)
        : width(w), poly(p), pn_(gf2::normalise(p, int(w))), mu_(gf2::barrett_mu(pn_)),
          mu96_(gf2::barrett_mu(pn_, 96)), x96_(gf2::xpow_mod(96, pn_)), x64_(gf2::xpow_mod(64, pn_)) {
        for (int m = 1; m <= kReach; ++m) {
            carry_[m - 1][0] = gf2::xpow_mod(uint32_t(128 * m), pn_);
            carry_[m - 1][1] = gf2::xpow_mod(uint32_t(128 * m + 64), pn_);
        }
        for (int m = 0; m < kReach; ++m) {
            carry32_[m][0] = gf2::xpow_mod(uint32_t(128 * m + 32), pn_);
            carry32_[m][1] = gf2::xpow_mod(uint32_t(128 * m + 96), pn_);
        }
    }

    unsigned width;  // w
    uint64_t poly;   // P, leading term included

    // x^(128m) and x^(128m+64) for m = 1..16 blocks.
    constexpr uint64_t carry_lo(int m) const { return carry_[m - 1][0]; }
    constexpr uint64_t carry_hi(int m) const { return carry_[m - 1][1]; }
    // x^(128m+32) and x^(128m+96) for m = 0..15 blocks: the carry by m blocks
    // and the final x^32 in one multiplier.
    constexpr uint64_t carry32_lo(int m) const { return carry32_[m][0]; }
    constexpr uint64_t carry32_hi(int m) const { return carry32_[m][1]; }
    constexpr uint64_t final_x96() const { return x96_; }
    constexpr uint64_t final_x64() const { return x64_; }
    constexpr uint64_t barrett_mu() const { return mu_; }  // floor(x^64 / P'), 33 bits
    constexpr uint64_t barrett_mu96() const { return mu96_; }  // floor(x^96 / P') less its x^64
    constexpr uint64_t pn() const { return pn_; }

private:
    uint64_t pn_;
    uint64_t mu_;
    uint64_t mu96_;
    uint32_t x96_;
    uint32_t x64_;
    uint32_t carry_[kReach][2] = {};
    uint32_t carry32_[kReach][2] = {};
};


}  // namespace qal::inline QAL_ISA::clmul

#endif  // QAL_FRAME_CONSTANTS_HPP
