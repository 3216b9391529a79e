// SPDX-License-Identifier: MIT
// The vector registers of the wide folding passes, one traits type per width,
// each giving the same few operations: load blocks, fold with a broadcast pair
// of multipliers, and bring the lanes back into one 128-bit value.
//
// A register of V::kBytes bytes holds V::kLanes consecutive 16-byte blocks of
// the message, the block at the lowest address in the lowest 128-bit lane,
// each lane in the polynomial order of frame/load.hpp.  VPCLMULQDQ multiplies
// lane by lane, so one instruction folds every lane with the same multiplier
// pair: a register is kLanes of the 128-bit lanes of frame/clmul.hpp side by
// side.
//
// Operations: load (kLanes blocks), splat (one multiplier pair for every
// lane), adjust_low (the first block in the caller's form of it),
// fold_onto (every lane folded onto another register's),
// lane_multipliers_x32 (a different pair for each lane, to carry each lane by
// its own distance and x^32), load_first and first_multipliers_x32 (the same
// for the blocks after the whole registers), sum_lanes (back to 128 bits).
//
// Each width is defined only where its unit is built for it (frame/isa.hpp):
// no narrower unit can see, let alone call, a wider instruction.
#ifndef QAL_FRAME_VECTOR_HPP
#define QAL_FRAME_VECTOR_HPP

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "frame/clmul.hpp"

namespace qal::inline QAL_ISA::vec {

using clmul::v128;

#if defined(__VPCLMULQDQ__) && defined(__AVX2__)
// 256-bit registers, AVX2 and VPCLMULQDQ (VEX encoding only).
struct V256 {
    using reg = __m256i;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kLanes = 2;

    static reg zero() { return _mm256_setzero_si256(); }
    static reg reverse() { return _mm256_broadcastsi128_si256(clmul::reverse_mask()); }
    static reg load(const uint8_t* p, reg rev) {
        return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const reg*>(p)), rev);
    }
    // The same 128-bit value in every lane.
    static reg splat(v128 k) { return _mm256_broadcastsi128_si256(k); }
    // a with its lowest lane ANDed with m and xored with x, the other lanes as
    // they are: x zero-extended, m extended with ones (never a cast, which
    // would leave the upper lanes undefined).
    static reg adjust_low(reg a, v128 m, v128 x) {
        const reg ones = _mm256_set1_epi32(-1);
        return _mm256_xor_si256(_mm256_and_si256(a, _mm256_inserti128_si256(ones, m, 0)), _mm256_zextsi128_si256(x));
    }
    // lo(A) (x) k.lo ^ hi(A) (x) k.hi ^ B in every lane.  B joins the low
    // product first, as in clmul::fold_onto.
    static reg fold_onto(reg a, reg k, reg b) {
        const reg hi = _mm256_clmulepi64_epi128(a, k, 0x11);
        return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(a, k, 0x00), b), hi);
    }
    // The multipliers that carry lane l by d0 + kLanes - 1 - l blocks and
    // x^32 (clmul::TimesX32), the lane of distance 0 by x^32 alone.  From
    // constants that lie in memory as pairs of 32-bit values (a caller's
    // record) one load takes them all: widened to 64 bits each, the pair of
    // distance d0 + j lands in lane j, and the lanes are swapped; x^32, the
    // lo multiplier of distance 0, is not among them and is put in.
    template <clmul::TimesX32 K>
    static reg lane_multipliers_x32(const K& k, int d0) {
        if constexpr (requires { k.carry32_pairs(d0); }) {
            const reg m = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const v128*>(k.carry32_pairs(d0))));
            const reg r = _mm256_permute4x64_epi64(m, 0x4E);
            return d0 == 0 ? _mm256_blend_epi32(r, _mm256_set1_epi64x(int64_t(k.carry32_lo(0))), 0x30) : r;
        } else {
            return _mm256_set_epi64x(int64_t(k.carry32_hi(d0)), int64_t(k.carry32_lo(d0)),
                                     int64_t(k.carry32_hi(d0 + 1)), int64_t(k.carry32_lo(d0 + 1)));
        }
    }
    // The first Q (fewer than kLanes) blocks from p in the low lanes, zero
    // above: one block, read as a block (no byte past it).
    template <size_t Q>
    static reg load_first(const uint8_t* p, reg rev) {
        static_assert(Q == 1);
        return _mm256_zextsi128_si256(clmul::load_block(p, _mm256_castsi256_si128(rev)));
    }
    // Lane l < Q carried by the Q - 1 - l blocks after it and x^32; zero above.
    template <size_t Q, clmul::TimesX32 K>
    static reg first_multipliers_x32(const K& k) {
        static_assert(Q == 1);
        return _mm256_set_epi64x(0, 0, int64_t(k.carry32_hi(0)), int64_t(k.carry32_lo(0)));
    }
    // The lanes of s xored together.
    static v128 sum_lanes(reg s) { return _mm_xor_si128(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1)); }
};
#endif

#if defined(__VPCLMULQDQ__) && defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512BW__)
// 512-bit registers, AVX-512F/VL/BW and VPCLMULQDQ.
//
// GCC 12 warns that the "undefined" upper lanes inside its own broadcast and
// extract intrinsics are used uninitialised; they are not (the instructions
// overwrite every bit), so that warning is off for these few lines.
#if defined(__GNUC__) && !defined(__clang__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Wuninitialized"
#  pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
struct V512 {
    using reg = __m512i;
    static constexpr size_t kBytes = 64;
    static constexpr size_t kLanes = 4;

    static reg zero() { return _mm512_setzero_si512(); }
    static reg reverse() { return _mm512_broadcast_i32x4(clmul::reverse_mask()); }
    static reg load(const uint8_t* p, reg rev) { return _mm512_shuffle_epi8(_mm512_loadu_si512(p), rev); }
    static reg splat(v128 k) { return _mm512_broadcast_i32x4(k); }
    static reg adjust_low(reg a, v128 m, v128 x) {
        const reg ones = _mm512_set1_epi32(-1);
        return _mm512_xor_si512(_mm512_and_si512(a, _mm512_inserti32x4(ones, m, 0)), _mm512_zextsi128_si512(x));
    }
    // One three-way xor (0x96: a ^ b ^ c) joins the two products and B.
    static reg fold_onto(reg a, reg k, reg b) {
        return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11),
                                         b, 0x96);
    }
    template <clmul::TimesX32 K>
    static reg lane_multipliers_x32(const K& k, int d0) {
        if constexpr (requires { k.carry32_pairs(d0); }) {
            const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.carry32_pairs(d0)));
            const reg m = _mm512_cvtepu32_epi64(pairs);
            const reg r = _mm512_shuffle_i64x2(m, m, 0x1B);  // lane j <- lane 3 - j
            return d0 == 0 ? _mm512_mask_mov_epi64(r, 0x40, _mm512_set1_epi64(int64_t(k.carry32_lo(0)))) : r;
        } else {
            return _mm512_set_epi64(int64_t(k.carry32_hi(d0)), int64_t(k.carry32_lo(d0)),
                                    int64_t(k.carry32_hi(d0 + 1)), int64_t(k.carry32_lo(d0 + 1)),
                                    int64_t(k.carry32_hi(d0 + 2)), int64_t(k.carry32_lo(d0 + 2)),
                                    int64_t(k.carry32_hi(d0 + 3)), int64_t(k.carry32_lo(d0 + 3)));
        }
    }
    // A masked load: the bytes past the Q blocks are neither read nor able
    // to fault.
    template <size_t Q>
    static reg load_first(const uint8_t* p, reg rev) {
        static_assert(Q >= 1 && Q < kLanes);
        return _mm512_shuffle_epi8(_mm512_maskz_loadu_epi8(__mmask64((uint64_t(1) << (16 * Q)) - 1), p), rev);
    }
    template <size_t Q, clmul::TimesX32 K>
    static reg first_multipliers_x32(const K& k) {
        static_assert(Q >= 1 && Q < kLanes);
        const auto lo = [&](int l) { return l < int(Q) ? int64_t(k.carry32_lo(int(Q) - 1 - l)) : 0; };
        const auto hi = [&](int l) { return l < int(Q) ? int64_t(k.carry32_hi(int(Q) - 1 - l)) : 0; };
        return _mm512_set_epi64(hi(3), lo(3), hi(2), lo(2), hi(1), lo(1), hi(0), lo(0));
    }
    static v128 sum_lanes(reg s) {
        const __m256i y = _mm256_xor_si256(_mm512_castsi512_si256(s), _mm512_extracti64x4_epi64(s, 1));
        return _mm_xor_si128(_mm256_castsi256_si128(y), _mm256_extracti128_si256(y, 1));
    }
};
#if defined(__GNUC__) && !defined(__clang__)
#  pragma GCC diagnostic pop
#endif
#endif

}  // namespace qal::inline QAL_ISA::vec

#endif  // QAL_FRAME_VECTOR_HPP
