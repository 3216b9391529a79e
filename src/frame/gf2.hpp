// SPDX-License-Identifier: MIT
// Polynomial arithmetic over GF(2), usable at compile time.
//
// A polynomial is held in an integer whose bit k is the coefficient of x^k,
// and a CRC polynomial P of degree d is always given with its leading term.
// The folding engine computes modulo the normalised P' = P * x^(R-d), the
// polynomial moved up to degree R = 32 or 64 (frame/engine.hpp says why);
// Residues<R> is that arithmetic, and everything here is plain integer code:
// the compile-time constants of the members and the built-in polynomials are
// derived from it, and the record generator runs the same functions at run
// time.
#ifndef QAL_FRAME_GF2_HPP
#define QAL_FRAME_GF2_HPP

#include <bit>
#include <cstdint>

#include "frame/isa.hpp"

namespace qal::gf2::inline QAL_ISA {

// Index of the highest set bit; -1 for zero (one lzcnt, no branch).
constexpr int degree(uint64_t p) {
    return 63 - std::countl_zero(p);
}

constexpr bool valid_degree(int d) {
    return d == 8 || d == 16 || d == 24 || d == 32;
}

// P' = P * x^(32-d) for a polynomial of degree d <= 32, leading term included.
constexpr uint64_t normalise(uint64_t p, int d) {
    return p << (32 - d);
}

// The bits of a 64-bit value in the opposite order: bit i to bit 63 - i.
constexpr uint64_t reflect64(uint64_t v) {
    v = (v >> 1 & 0x5555555555555555u) | (v & 0x5555555555555555u) << 1;
    v = (v >> 2 & 0x3333333333333333u) | (v & 0x3333333333333333u) << 2;
    v = (v >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (v & 0x0F0F0F0F0F0F0F0Fu) << 4;
    return __builtin_bswap64(v);
}

// The low w bits of v in the opposite order, zero above (1 <= w <= 64).
constexpr uint64_t reflect(uint64_t v, unsigned w) {
    return reflect64(v) >> (64 - w);
}

// Arithmetic modulo P' of degree R (32 or 64), given as its low R bits
// (`low`, P' less x^R): the leading term stays implicit, so that a P' of
// degree 64 fits one word.  Residues are below 2^R.
template <unsigned R>
struct Residues {
    static_assert(R == 32 || R == 64);
    static constexpr uint64_t kMask = R == 64 ? ~uint64_t(0) : (uint64_t(1) << R) - 1;
    uint64_t low;

    // R(x) * x mod P': the bit shifted into x^R is cancelled by P's x^R.
    constexpr uint64_t times_x(uint64_t r) const {
        const bool top = (r >> (R - 1)) & 1;
        r = (r << 1) & kMask;
        return top ? r ^ low : r;
    }
    // R(x) * x^k mod P', k steps, eight a pass.
    constexpr uint64_t times_xk(uint64_t r, uint64_t k) const {
        uint64_t step = 0;
        for (; step + 8 <= k; step += 8) {
            for (int i = 0; i < 8; ++i) r = times_x(r);
        }
        for (; step < k; ++step) r = times_x(r);
        return r;
    }
    constexpr uint64_t xpow(uint64_t e) const { return times_xk(1, e); }

    // floor(x^k / P') mod 2^64, for R <= k <= R + 64.  Write
    // x^k = Q_k * P' + R_k.  Then x^(k+1) = (x * Q_k) * P' + x * R_k, and
    // x * R_k reaches x^R exactly when bit R-1 of R_k is set, in which case
    // one more P' is taken out: Q_(k+1) = x * Q_k + c, R_(k+1) = x * R_k +
    // c * P'.  After k steps from R_0 = 1, Q is the quotient of x^k, one bit
    // a step, most significant first; for k = R + 64 its top bit, x^64,
    // leaves the word on the last step.
    constexpr uint64_t quotient(unsigned k) const {
        uint64_t r = 1;
        uint64_t q = 0;
        for (unsigned i = 0; i < k; ++i) {
            q = (q << 1) | ((r >> (R - 1)) & 1);
            r = times_x(r);
        }
        return q;
    }
};

// The arithmetic of the library's 32-bit residues, as the record generator and
// the records' consumers use it: P' of degree 32 with its leading term
// (pn < 2^33), residues below 2^32.
constexpr uint32_t times_xk(uint32_t r, uint32_t k, uint64_t pn) {
    return uint32_t(Residues<32>{pn & 0xFFFFFFFFu}.times_xk(r, k));
}
constexpr uint32_t xpow_mod(uint32_t e, uint64_t pn) { return times_xk(1, e, pn); }
// floor(x^64 / P'), 33 bits with bit 32 set: the Barrett constant of a record.
constexpr uint64_t barrett_mu(uint64_t pn) { return Residues<32>{pn & 0xFFFFFFFFu}.quotient(64); }

// Carry-less product of two values whose product fits 64 bits.
constexpr uint64_t clmul_small(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    for (int i = 0; i < 64; ++i) {
        if ((b >> i) & 1) r ^= a << i;
    }
    return r;
}

// One message byte through a d-bit CRC register (the shift-and-xor rule, one
// bit per step, written out).  Shared by every bitwise path of the library
// and by the compile-time check values.
constexpr uint32_t bitwise_byte(uint32_t r, uint8_t b, unsigned d, uint64_t p) {
    const uint32_t top = 1u << (d - 1);
    const uint32_t poly = uint32_t(p);  // x^d falls out of the 32-bit register
    uint32_t x = r ^ (uint32_t(b) << (d - 8));
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    x = (x & top) ? (x << 1) ^ poly : x << 1;
    // For d < 32 the bit pushed into position d is cancelled by P's leading
    // term; for d = 32 it falls out of the register.  Either way x < 2^d.
    return x;
}

// Bitwise CRC of a string, for compile-time checks.
template <unsigned N>
constexpr uint32_t bitwise_crc(const char (&s)[N], unsigned d, uint64_t p, uint32_t init = 0) {
    uint32_t r = d == 32 ? init : init & ((1u << d) - 1);
    for (unsigned i = 0; i + 1 < N; ++i) r = bitwise_byte(r, uint8_t(s[i]), d, p);
    return r;
}

}  // namespace qal::gf2::inline QAL_ISA

#endif  // QAL_FRAME_GF2_HPP
