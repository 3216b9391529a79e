// SPDX-License-Identifier: MIT
// Arithmetic modulo a model's generator G = x^w + poly, w = 1..64, on
// residues held as w-bit words in the generator's own order (bit k is the
// coefficient of x^k, nothing reflected).  Plain integer code, usable at
// compile time; the folding constants of any width can be made from it.
#ifndef QAL_MODEL_ALGEBRA_HPP
#define QAL_MODEL_ALGEBRA_HPP

#include <cstdint>

#include "model/model.hpp"

namespace qal::model::inline QAL_ISA {

struct Modulus {
    uint32_t w;     // the degree of G
    uint64_t poly;  // G without its x^w term

    // r * x mod G: the term that reaches x^w is replaced by poly.
    constexpr uint64_t times_x(uint64_t r) const {
        const uint64_t top = (r >> (w - 1)) & 1;
        return ((r << 1) & width_mask(w)) ^ (poly & (0 - top));
    }
    // a * b mod G, Horner's rule over b's bits, highest first.
    constexpr uint64_t times(uint64_t a, uint64_t b) const {
        uint64_t r = 0;
        for (uint32_t i = w; i-- > 0;) r = times_x(r) ^ (a & (0 - ((b >> i) & 1)));
        return r;
    }
    // x^(8n) mod G for every n below 2^64: (x^8)^n by repeated squaring,
    // one squaring per bit of n, so an exponent of up to 2^67 takes 64 steps.
    constexpr uint64_t x_to_8n(uint64_t n) const {
        uint64_t x8 = 1;
        for (int i = 0; i < 8; ++i) x8 = times_x(x8);
        uint64_t r = 1;  // x^0, also for w = 1 (G = x + 1)
        for (; n != 0; n >>= 1) {
            if (n & 1) r = times(r, x8);
            x8 = times(x8, x8);
        }
        return r;
    }
};

}  // namespace qal::model::inline QAL_ISA

#endif  // QAL_MODEL_ALGEBRA_HPP
