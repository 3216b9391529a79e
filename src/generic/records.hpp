// SPDX-License-Identifier: MIT
// Optimized-polynomial records: the generator and the seven built-in records.
//
// A record holds, for one polynomial P of degree d in {8, 16, 24, 32}, the
// constants of the folding engine, all modulo P' (frame/engine.hpp):
//   mu      = floor(x^64 / P')     the Barrett constant
//   fold[i] = x^E[i] mod P'        E below
// The engine puts a carry constant fold[i] in the top half of a 64-bit
// multiplier, so that a product with it multiplies by x^(E[i]+32): for
// m = 1..8 the pair (fold[2m-1], fold[2m]) = (x^(128m-32), x^(128m+32))
// carries the low and high halves of a 128-bit value 128m bits along the
// message, lo * x^(128m) and hi * x^64 * x^(128m).  The merge takes
// (fold[2m], fold[2m+1]) = (x^(128m+32), x^(128m+96)) as they stand, and the
// end fold[0] = x^64.  fold[17] and fold[18] (m = 16) complete the record but
// are read by no kernel: a caller's record may hold anything there, so every
// pass carries a record's values by at most 8 blocks.
//
// The generator is plain integer code, usable at compile time: the built-in
// records below are produced by it, so a built-in record is by construction
// what the generator writes for its polynomial.
#ifndef QAL_GENERIC_RECORDS_HPP
#define QAL_GENERIC_RECORDS_HPP

#include <cstdint>

#include "frame/constants.hpp"
#include "frame/gf2.hpp"
#include "qaleh4.h"

namespace qal::generic::inline QAL_ISA {

inline constexpr int kFoldCount = 19;

// E[i]: the power of x behind fold[i].
inline constexpr uint32_t kExponents[kFoldCount] = {
    64,  96,  160, 224, 288, 352, 416, 480,  544,  608,
    672, 736, 800, 864, 928, 992, 1056, 2016, 2080,
};

constexpr bool exponents_follow_pattern() {
    if (kExponents[0] != 64) return false;
    for (uint32_t m = 1; m <= 8; ++m) {
        if (kExponents[2 * m - 1] != 128 * m - 32 || kExponents[2 * m] != 128 * m + 32) return false;
    }
    return kExponents[17] == 128 * 16 - 32 && kExponents[18] == 128 * 16 + 32;
}
static_assert(exponents_follow_pattern());


// Writes poly, mu and fold of `r` for a polynomial of valid degree d; the
// four reserved bytes are left as they are.  Each constant is computed from
// R = 1 on its own, by the bit-serial rule of gf2::xpow_mod.
constexpr void fill_record(uint64_t poly, int d, CRCOptPoly& r) {
    const uint64_t pn = gf2::normalise(poly, d);
    r.poly = int64_t(poly);
    r.mu = gf2::barrett_mu(pn);
    for (int i = 0; i < kFoldCount; ++i) r.fold[i] = gf2::xpow_mod(kExponents[i], pn);
}

constexpr CRCOptPoly make_record(uint64_t poly) {
    CRCOptPoly r{};
    fill_record(poly, gf2::degree(poly), r);
    return r;
}

// The built-in records, 96 bytes apart, reserved bytes zero: the seven
// polynomials that qalsCRC_8u serves by value, whose kernels run on the same
// constants derived at compile time (kBuiltin below).
inline constexpr CRCOptPoly kBuiltinRecords[7] = {
    make_record(0x11023),   make_record(0x11021),   make_record(0x18BB7),     make_record(0x1864CFB),
    make_record(0x1800063), make_record(0x1B2B117), make_record(0x104C11DB7),
};
inline constexpr int kRecord18BB7 = 2;

// The index of the built-in record of poly, or -1 when there is none.
constexpr int builtin_record(uint64_t poly) {
    for (int i = 0; i < int(sizeof kBuiltinRecords / sizeof kBuiltinRecords[0]); ++i) {
        if (uint64_t(kBuiltinRecords[i].poly) == poly) return i;
    }
    return -1;
}
static_assert(builtin_record(0x18BB7) == kRecord18BB7 && builtin_record(0x1FF) == -1);

// Published constants: the Barrett constant of every built-in record, and
// every folding constant of the 24-bit record for 0x1864CFB.
constexpr bool mu_column_matches() {
    constexpr uint64_t mu[7] = {0x111323677, 0x111303471, 0x1F65A57F8, 0x1F845FE24,
                                0x1FFFF83FF, 0x1C52CDCAD, 0x104D101DF};
    for (int i = 0; i < 7; ++i) {
        if (kBuiltinRecords[i].mu != mu[i]) return false;
    }
    return true;
}
static_assert(mu_column_matches());

constexpr bool record_1864cfb_matches() {
    constexpr uint32_t fold[kFoldCount] = {
        0xD9FE8C00, 0xFD7E0C00, 0xC4B14D00, 0x911CF100, 0x674E1800, 0x6E7A2C00, 0x6708E300,
        0x74B44A00, 0x08289A00, 0xA38DEA00, 0x8669BD00, 0x7D79CA00, 0xBDACC400, 0xFE072900,
        0x11BDA100, 0x1A43EA00, 0xAEE5D500, 0x5D2B6300, 0x21342700,
    };
    const CRCOptPoly& r = kBuiltinRecords[3];
    if (r.poly != 0x1864CFB || r.mu != 0x1F845FE24) return false;
    for (int i = 0; i < kFoldCount; ++i) {
        if (r.fold[i] != fold[i]) return false;
    }
    return true;
}
static_assert(record_1864cfb_matches());

// The constants of a record, by what they do (frame/constants.hpp): the
// record's carry constants enter a product times x^32 (fold[2m-1] and
// fold[2m], that is x^(128m-32) and x^(128m+32) mod P', in the top half of
// the operand), its merge constants as they stand (fold[2m] and fold[2m+1],
// x^(128m+32) and x^(128m+96) mod P': the carry by m blocks and x^32, with
// x^32 itself for m = 0), and its final x^64 = fold[0] and mu for the end of
// a record (frame/engine.hpp).  A record carries a value by m = 1..8 blocks:
// fold[17] and fold[18] stay unread, so that a caller's record may hold
// anything there.
//
// Read from memory for a caller's record.
class RecordConstants {
public:
    using Order = fold::Msb;
    static constexpr unsigned kResidueBits = 32;
    static constexpr int kReach = 8;
    constexpr RecordConstants(const CRCOptPoly& rec, uint32_t d) : rec_(rec), d_(d) {}
    constexpr uint64_t carry_lo(int m) const { return uint64_t(rec_.fold[2 * m - 1]) << 32; }
    constexpr uint64_t carry_hi(int m) const { return uint64_t(rec_.fold[2 * m]) << 32; }
    constexpr uint64_t carry_x_lo(int m) const { return m == 0 ? uint64_t(1) << 32 : rec_.fold[2 * m]; }
    constexpr uint64_t carry_x_hi(int m) const { return rec_.fold[2 * m + 1]; }
    // The merge's pairs for m, m + 1, ... side by side in memory, 32 bits
    // each (for m = 0 the first is fold[0], not x^32): a vector load takes
    // the multipliers of several lanes at once.
    const uint32_t* carry_x_pairs(int m) const { return &rec_.fold[2 * m]; }
    constexpr uint64_t final_x64() const { return rec_.fold[0]; }
    constexpr uint64_t barrett_mu() const { return rec_.mu; }
    constexpr uint64_t pn() const { return gf2::normalise(uint64_t(rec_.poly), int(d_)); }

private:
    const CRCOptPoly& rec_;
    uint32_t d_;
};
static_assert(fold::Constants<RecordConstants> && !fold::ResidueCarries<RecordConstants>);

// The built-in polynomials' constants, derived at compile time from the
// polynomial as the members' are: every built-in kernel runs on these, and
// the records above are what the generator writes for the same polynomials.
template <int I>
inline constexpr fold::PolyConstants<fold::Msb, 32> kBuiltin{
    unsigned(gf2::degree(uint64_t(kBuiltinRecords[I].poly))),
    uint64_t(kBuiltinRecords[I].poly) & ~(uint64_t(1) << gf2::degree(uint64_t(kBuiltinRecords[I].poly)))};

// 0x18BB7's record constants are those published for this polynomial.
constexpr bool record_18bb7_matches() {
    constexpr uint32_t fold[17] = {
        0x13680000, 0x2D560000, 0x06DF0000, 0x6EE30000, 0xE7B50000, 0xAD180000,
        0xA4970000, 0x044C0000, 0xE6580000, 0xF7F90000, 0x80A60000, 0x1E160000,
        0x713C0000, 0xCEAE0000, 0xBFD60000, 0x9D9D0000, 0x7CF50000,
    };
    const CRCOptPoly& r = kBuiltinRecords[kRecord18BB7];
    for (int i = 0; i < 17; ++i) {
        if (r.fold[i] != fold[i]) return false;
    }
    return r.mu == 0x1F65A57F8;
}
static_assert(record_18bb7_matches());

// Check values of "123456789" for the built-in polynomials.
static_assert(gf2::bitwise_crc("123456789", 16, 0x11021) == 0x31C3);
static_assert(gf2::bitwise_crc("123456789", 16, 0x11021, 0xFFFF) == 0x29B1);
static_assert(gf2::bitwise_crc("123456789", 16, 0x18BB7) == 0xD0DB);
static_assert(gf2::bitwise_crc("123456789", 32, 0x104C11DB7) == 0x89A1897F);
static_assert(gf2::bitwise_crc("123456789", 32, 0x104C11DB7, 0xFFFFFFFF) == 0x0376E6E7);

}  // namespace qal::generic::inline QAL_ISA

#endif  // QAL_GENERIC_RECORDS_HPP
