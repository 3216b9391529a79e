// SPDX-License-Identifier: MIT
// The folding constants of one polynomial, derived at compile time, and what
// the engine asks of every source of constants.
//
// Every source (this file's PolyConstants; a caller's CRCOptPoly record read
// at run time, generic/records.hpp) offers the same members, named by what
// they do, each a 64-bit multiplier in the form a product takes it:
//   carry_lo(m), carry_hi(m)       m = 1..kReach: the multipliers of a
//                                  register's low and high quadword that carry
//                                  its 128-bit value m blocks (16m bytes) along
//   carry_x_lo(m), carry_x_hi(m)   m = 0..kReach-1: the same for m blocks and
//                                  x^R further, R the residues' width: the
//                                  merge's multipliers (frame/engine.hpp)
//   barrett_lo(), barrett_hi()     the final Barrett step's two multipliers
// and the types Order (the bit order, Msb or Lsb) and the constant
// kResidueBits (R).  frame/engine.hpp explains how each is used and why its
// form differs between the bit orders.
#ifndef QAL_FRAME_CONSTANTS_HPP
#define QAL_FRAME_CONSTANTS_HPP

#include <concepts>
#include <cstdint>

#include "frame/gf2.hpp"

namespace qal::fold::inline QAL_ISA {

// The bit orders.  Msb: each byte fed most significant bit first, a block
// taken as a polynomial with its first byte on top (the byte order reversed
// on loading).  Lsb: each byte fed least significant bit first (the
// "reflected" CRCs), a block taken as it lies in memory, bit i of the
// register the coefficient of x^(127-i).
struct Msb {
    static constexpr bool kReflected = false;
};
struct Lsb {
    static constexpr bool kReflected = true;
};

template <class K>
concept Constants = requires(const K& k, int m) {
    typename K::Order;
    { K::kResidueBits } -> std::convertible_to<unsigned>;
    { K::kReach } -> std::convertible_to<int>;
    { k.carry_lo(m) } -> std::convertible_to<uint64_t>;
    { k.carry_hi(m) } -> std::convertible_to<uint64_t>;
    { k.carry_x_lo(m) } -> std::convertible_to<uint64_t>;
    { k.carry_x_hi(m) } -> std::convertible_to<uint64_t>;
};

// Constants whose carry multipliers are residues below 2^R, as they stand
// (compile-time ones; a record's carry multipliers are residues times x^32):
// a value below 2^(64+R) carried by them stays below 2^(64+R), and the final
// Barrett step takes the merge's sum as it stands.
template <class K>
concept ResidueCarries = Constants<K> && requires(const K& k) {
    { k.barrett_lo() } -> std::convertible_to<uint64_t>;
    { k.barrett_hi() } -> std::convertible_to<uint64_t>;
};

// The constants of a polynomial P of degree w (1 <= w <= R), given as the
// catalogue writes it (`low`, P less x^w), for bit order O and residues of R
// bits (R = 32 for w <= 32, 64 above), every one derived here from P alone.
// P' = P * x^(R-w) is the polynomial moved up to degree R.  Msb takes the
// residues x^e mod P' as they stand; Lsb takes them bit-reflected as 64-bit
// values, with e one less: the carry-less product of two reflected values
// is the reflected product moved up by one bit, one power of x more.  A value
// can be carried up to kReach blocks.
template <class O, unsigned R>
class PolyConstants {
public:
    using Order = O;
    static constexpr unsigned kResidueBits = R;
    static constexpr int kReach = 16;

    constexpr PolyConstants(unsigned w, uint64_t low) : width(w), low_poly(low), field_{normalised(w, low)} {
        // One walk of x^e mod P' from e = 0 collects every power used, in
        // ascending order: per m the carries at 128m and 128m + 64 and the
        // merge's at 128m + R and 128m + 64 + R (R <= 64), one less for Lsb.
        // The multiplier of a register's low quadword takes the power of the
        // value's low half (Msb) or, reflected, of its high half (Lsb: the
        // reflection swaps the halves).
        const unsigned less = O::kReflected ? 1 : 0;
        uint64_t r = 1;
        unsigned e = 0;
        auto at = [&](unsigned target) {
            for (; e < target; ++e) r = field_.times_x(r);
            return O::kReflected ? gf2::reflect64(r) : r;
        };
        auto place = [](uint64_t (&pair)[2], uint64_t low_half, uint64_t high_half) {
            pair[0] = O::kReflected ? high_half : low_half;
            pair[1] = O::kReflected ? low_half : high_half;
        };
        for (int m = 0; m <= kReach; ++m) {
            const unsigned base = 128u * unsigned(m);
            uint64_t c0 = 0, c64 = 0, x0 = 0, x64 = 0;
            if (m > 0) c0 = at(base - less);
            if (m < kReach) x0 = at(base + R - less);
            if (m > 0) c64 = at(base + 64 - less);
            if (m < kReach) x64 = at(base + 64 + R - less);
            if (m > 0) place(carry_[m - 1], c0, c64);
            if (m < kReach) place(carry_x_[m], x0, x64);
        }
        // The Barrett step (frame/engine.hpp): mu = floor(x^(64+R) / P'),
        // 65 bits with x^64 set.  Msb takes mu less x^64 and P' (with its
        // x^32 for R = 32, without its x^64 for R = 64); Lsb takes
        // floor(mu / x) and P', reflected so that their products come out in
        // the reflected register's positions.
        const uint64_t mu_low = field_.quotient(64 + R);
        const uint64_t pn_low = field_.low;
        if constexpr (O::kReflected) {
            barrett_[0] = gf2::reflect64((uint64_t(1) << 63) | (mu_low >> 1));
            barrett_[1] = R == 32 ? gf2::reflect(pn_low | (uint64_t(1) << 32), 33) : gf2::reflect64(pn_low >> 1);
            barrett_odd_ = R == 64 && (pn_low & 1) != 0;
        } else {
            barrett_[0] = mu_low;
            barrett_[1] = R == 32 ? pn_low | (uint64_t(1) << 32) : pn_low;
        }
    }

    unsigned width;     // w
    uint64_t low_poly;  // P less x^w

    // P with its leading term, for w below 64.
    constexpr uint64_t poly() const { return low_poly | (uint64_t(1) << width); }
    // R - w: how far a remainder modulo P' lies above the CRC (Msb).
    constexpr unsigned up() const { return R - width; }
    // P' less x^R.
    constexpr uint64_t pn_low() const { return field_.low; }

    constexpr uint64_t carry_lo(int m) const { return carry_[m - 1][0]; }
    constexpr uint64_t carry_hi(int m) const { return carry_[m - 1][1]; }
    constexpr uint64_t carry_x_lo(int m) const { return carry_x_[m][0]; }
    constexpr uint64_t carry_x_hi(int m) const { return carry_x_[m][1]; }
    constexpr uint64_t barrett_lo() const { return barrett_[0]; }
    constexpr uint64_t barrett_hi() const { return barrett_[1]; }
    // Lsb, R = 64: whether P' has its x^0 term, which the reflected step
    // adds on its own (frame/engine.hpp).
    constexpr bool barrett_odd() const { return barrett_odd_; }
    // x^e mod P' as it stands, for the checks against published values.
    constexpr uint64_t residue(unsigned e) const { return field_.xpow(e); }

private:
    static constexpr gf2::Residues<R> normalised(unsigned w, uint64_t low) {
        return {w == R ? low : low << (R - w)};
    }

    gf2::Residues<R> field_;
    uint64_t carry_[kReach][2] = {};
    uint64_t carry_x_[kReach][2] = {};
    uint64_t barrett_[2] = {};
    bool barrett_odd_ = false;
};

}  // namespace qal::fold::inline QAL_ISA

#endif  // QAL_FRAME_CONSTANTS_HPP
