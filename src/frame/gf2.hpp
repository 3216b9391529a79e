// SPDX-License-Identifier: MIT
// Polynomial arithmetic over GF(2), usable at compile time.
//
// A polynomial is held in an integer whose bit k is the coefficient of x^k,
// and a CRC polynomial P of degree d is always given with its leading term.
// The folding kernels compute modulo the normalised P' (frame/clmul.hpp says
// why), which normalise() makes.
//
// Everything here is plain integer code: the standard members derive their
// folding constants from it at compile time, and the record generator runs
// the same functions at run time.
#ifndef QAL_FRAME_GF2_HPP
#define QAL_FRAME_GF2_HPP

#include <cstdint>

#include "frame/isa.hpp"

namespace qal::inline QAL_ISA::gf2 {

// Index of the highest set bit; -1 for zero.
constexpr int degree(uint64_t p) {
    return p == 0 ? -1 : 63 - __builtin_clzll(p);
}

constexpr bool valid_degree(int d) {
    return d == 8 || d == 16 || d == 24 || d == 32;
}

// P' = P * x^(32-d) for a polynomial of degree d <= 32.
constexpr uint64_t normalise(uint64_t p, int d) {
    return p << (32 - d);
}

// One step of the bit-serial remainder: R(x) * x mod P'.  R stays below 2^32
// because the bit shifted into position 32 is cancelled by P's bit 32.
constexpr uint32_t times_x(uint32_t r, uint64_t pn) {
    const uint64_t wide = uint64_t(r) << 1;
    return uint32_t((r & 0x80000000u) ? wide ^ pn : wide);
}

// R(x) * x^k mod P', as k steps (eight steps per pass: k is a multiple of 8
// for every constant the kernels use, and passes of a byte keep the loop
// short at compile time).
constexpr uint32_t times_xk(uint32_t r, uint32_t k, uint64_t pn) {
    uint32_t step = 0;
    for (; step + 8 <= k; step += 8) {
        for (int i = 0; i < 8; ++i) r = times_x(r, pn);
    }
    for (; step < k; ++step) r = times_x(r, pn);
    return r;
}

// x^e mod P', as e steps from R = 1.
constexpr uint32_t xpow_mod(uint32_t e, uint64_t pn) {
    return times_xk(1, e, pn);
}

// floor(x^k / P') for k = 64 (the Barrett constant, 33 bits with bit 32 set)
// or k = 96 (65 bits with bit 64 set, of which the low 64 are returned).
// Write x^k = Q_k * P' + R_k.  Then x^(k+1) = (x * Q_k) * P' + x * R_k, and
// x * R_k reaches x^32 exactly when bit 31 of R_k is set, in which case one
// more P' is taken out: Q_(k+1) = x * Q_k + c, R_(k+1) = x * R_k + c * P'.
// After k steps Q is the quotient of x^k; eight steps per pass, so each
// pass adds one byte of quotient bits, most significant first.  For k = 96
// the quotient's top bit, x^64, leaves the 64-bit word on the last step.
constexpr uint64_t barrett_mu(uint64_t pn, int k = 64) {
    uint32_t r = 1;
    uint64_t q = 0;
    for (int pass = 0; pass < k / 8; ++pass) {
        for (int j = 0; j < 8; ++j) {
            q = (q << 1) | (r >> 31);
            r = times_x(r, pn);
        }
    }
    return q;
}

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

}  // namespace qal::gf2

#endif  // QAL_FRAME_GF2_HPP
