// SPDX-License-Identifier: MIT
// The registers of the folding engine, one traits type per width, each giving
// the same few operations: load blocks, fold with a broadcast pair of
// multipliers, and bring the lanes back into one 128-bit value.
//
// Words.  A block is 16 message bytes, the unit of every fold.  A lane is a
// 128-bit slot of a register: a register of V::kBytes bytes holds V::kLanes
// consecutive blocks, the block at the lowest address in the lowest lane, each
// lane in the bit order's form of a block (frame/constants.hpp).  An
// accumulator is a register that the engine carries along the message
// (frame/engine.hpp).  VPCLMULQDQ multiplies lane by lane, so that one
// instruction folds every lane with the same multiplier pair: a register is
// kLanes of the 128-bit registers of V128 side by side.
//
// Operations: load (kLanes blocks), splat (one multiplier pair for every
// lane), adjust_low (the first block in the caller's form of it), fold_onto
// (every lane folded onto another register's), fold (the same onto zero),
// fold_onto_x and fold_x (the same with a different pair for each lane, to
// carry each lane by its own distance and x^R; lane_multipliers_x makes
// those pairs), load_first and
// first_multipliers_x (the same for the blocks after the whole registers),
// sum_lanes (back to 128 bits).  kPrefetch: how far ahead the engine's
// steps ask for cache lines (0: not at all); kAcc and kAccShort (wide
// registers): the accumulators of a pass (by_accumulators).
//
// Each wide type is defined only where its unit is built for it
// (frame/isa.hpp): no narrower unit can see, let alone call, a wider
// instruction.
#ifndef QAL_FRAME_VECTOR_HPP
#define QAL_FRAME_VECTOR_HPP

#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <type_traits>

#include "frame/constants.hpp"
#include "frame/cpu.hpp"
#include "frame/load.hpp"

namespace qal::fold::inline QAL_ISA {

// Two 64-bit multipliers in one register: lo for a register's low quadword,
// hi for its high one.
QAL_INLINE v128 multiplier(uint64_t lo, uint64_t hi) { return _mm_set_epi64x(int64_t(hi), int64_t(lo)); }

// The multiplier pair that carries a register's 128-bit value m blocks
// along, and the merge's pair for m blocks and x^R.  Constants that lie in
// memory as such pairs (a model's, read at run time) give their address:
// one load.
template <Constants K>
QAL_INLINE v128 carry_by(const K& k, int m) {
    if constexpr (requires { k.carry_pair(m); }) {
        return _mm_loadu_si128(reinterpret_cast<const v128*>(k.carry_pair(m)));
    } else {
        return multiplier(k.carry_lo(m), k.carry_hi(m));
    }
}
template <Constants K>
QAL_INLINE v128 carry_x_by(const K& k, int m) {
    if constexpr (requires { k.carry_x_pairs_down(m); }) {
        return _mm_loadu_si128(reinterpret_cast<const v128*>(k.carry_x_pairs_down(m)));
    } else if constexpr (requires { k.carry_x_pair(m); }) {
        return _mm_loadu_si128(reinterpret_cast<const v128*>(k.carry_x_pair(m)));
    } else {
        return multiplier(k.carry_x_lo(m), k.carry_x_hi(m));
    }
}

// B xor Fold(A): A's low quadword times k's low one, xor its high quadword
// times k's high one, xor B: the step of every fold.  B is xored onto the
// low product before the high one joins: the same value as the other order,
// but when another thread shares the core's multiplier the two products leave
// it further apart, and the loops then kept pace better this way (the two
// orders timed against each other in one process).
QAL_INLINE v128 fold_onto(v128 a, v128 k, v128 b) {
    const v128 hi = _mm_clmulepi64_si128(a, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), b), hi);
}

// The mask a load of the bit order applies to each lane: Msb reverses the
// bytes of every block into polynomial order; Lsb takes the bytes as they lie.
template <class O>
QAL_INLINE v128 order_mask() {
    if constexpr (O::kReflected) {
        return _mm_setzero_si128();
    } else {
        return reverse_mask();
    }
}

// The register type of a width, VectorOf<W>::type: V128 everywhere, the wide
// ones only in the units built for them.
template <cpu::FoldWidth W>
struct VectorOf;

// 128-bit registers: one lane each, AVX2's PCLMULQDQ; on every processor.
struct V128 {
    using reg = v128;
    static constexpr size_t kBytes = 16;
    static constexpr size_t kLanes = 1;
    // The 128-bit steps ask for the lines 1024 bytes ahead: from memory the
    // hardware's own prefetching alone left some 5 % of the bandwidth
    // unused, measured against a peer's 128-bit code over 64 MiB.
    static constexpr size_t kPrefetch = 1024;

    [[gnu::always_inline]] static reg zero() { return _mm_setzero_si128(); }
    template <class O>
    [[gnu::always_inline]] static reg mask() { return order_mask<O>(); }
    template <class O>
    [[gnu::always_inline]] static reg load(const uint8_t* p, reg m) {
        const reg b = _mm_loadu_si128(reinterpret_cast<const reg*>(p));
        if constexpr (O::kReflected) {
            return b;
        } else {
            return _mm_shuffle_epi8(b, m);
        }
    }
    [[gnu::always_inline]] static reg splat(v128 k) { return k; }
    [[gnu::always_inline]]
    static reg adjust_low(reg a, v128 m, v128 x) { return _mm_xor_si128(_mm_and_si128(a, m), x); }
    [[gnu::always_inline]] static reg fold_onto(reg a, reg k, reg b) { return fold::fold_onto(a, k, b); }
    [[gnu::always_inline]] static reg fold(reg a, reg k) { return fold_onto(a, k, zero()); }
    // fold_onto with carry_x(d)'s pair, for a merge of N accumulators.  From
    // eight, the pair as two registers of one multiplier each: a compile-time
    // constant then enters its product straight from memory, where the merge
    // has more products in flight than registers (with pairs it spilled, and
    // the frame it needed cost every call).  Below, the pair in one register:
    // at 192-320 bytes 4-5 % faster over four accumulators than the singles.
    template <size_t N, Constants K>
    [[gnu::always_inline]] static reg fold_onto_x(reg a, const K& k, int d, reg b) {
        if constexpr (N < 8 || requires { k.carry_x_pairs_down(d); } || requires { k.carry_x_pair(d); }) {
            return fold::fold_onto(a, carry_x_by(k, d), b);
        }
        const reg lo = _mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.carry_x_lo(d))), 0x00);
        const reg hi = _mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.carry_x_hi(d))), 0x01);
        return _mm_xor_si128(_mm_xor_si128(lo, b), hi);
    }
    template <size_t N, Constants K>
    [[gnu::always_inline]] static reg fold_x(reg a, const K& k, int d) { return fold_onto_x<N>(a, k, d, zero()); }
    [[gnu::always_inline]] static v128 sum_lanes(reg s) { return s; }
};
template <>
struct VectorOf<cpu::FoldWidth::x128> {
    using type = V128;
};

#if defined(__VPCLMULQDQ__) && defined(__AVX2__)
// 256-bit registers, AVX2 and VPCLMULQDQ (VEX encoding only).
struct V256 {
    using reg = __m256i;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kLanes = 2;
    // With the wide steps the hardware's prefetching keeps up: the prefetch
    // instructions only took issue slots, some 1-3 % in the cache and 4-5 %
    // from memory (64 MiB), measured paired against the loop without.
    static constexpr size_t kPrefetch = 0;
    // The accumulators of a pass: four (128 bytes a step) at every length.
    static constexpr size_t kAcc = 4, kAccShort = 4, kAccFrom = 0;

    [[gnu::always_inline]] static reg zero() { return _mm256_setzero_si256(); }
    template <class O>
    [[gnu::always_inline]] static reg mask() { return _mm256_broadcastsi128_si256(order_mask<O>()); }
    template <class O>
    [[gnu::always_inline]] static reg load(const uint8_t* p, reg m) {
        const reg b = _mm256_loadu_si256(reinterpret_cast<const reg*>(p));
        if constexpr (O::kReflected) {
            return b;
        } else {
            return _mm256_shuffle_epi8(b, m);
        }
    }
    // The same 128-bit value in every lane.
    [[gnu::always_inline]] static reg splat(v128 k) { return _mm256_broadcastsi128_si256(k); }
    // a with its lowest lane ANDed with m and xored with x, the other lanes as
    // they are: x zero-extended, m extended with ones (never a cast, which
    // would leave the upper lanes undefined).
    [[gnu::always_inline]] static reg adjust_low(reg a, v128 m, v128 x) {
        const reg ones = _mm256_set1_epi32(-1);
        return _mm256_xor_si256(_mm256_and_si256(a, _mm256_inserti128_si256(ones, m, 0)), _mm256_zextsi128_si256(x));
    }
    // fold::fold_onto in every lane.
    [[gnu::always_inline]] static reg fold_onto(reg a, reg k, reg b) {
        const reg hi = _mm256_clmulepi64_epi128(a, k, 0x11);
        return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(a, k, 0x00), b), hi);
    }
    [[gnu::always_inline]] static reg fold(reg a, reg k) { return fold_onto(a, k, zero()); }
    // The multipliers that carry lane l by d0 + kLanes - 1 - l blocks and
    // x^R.  From constants that lie in memory as pairs of 32-bit values (a
    // caller's record) one load takes them all: widened to 64 bits each, the
    // pair of distance d0 + j lands in lane j, and the lanes are swapped;
    // the low multiplier of distance 0, x^32, is not among them and is put in.
    //
    // Constants that lie in memory as pairs of 64-bit values from the
    // largest distance down (a model's) give the lanes' pairs in lane order:
    // one load.
    template <Constants K>
    [[gnu::always_inline]] static reg lane_multipliers_x(const K& k, int d0) {
        if constexpr (requires { k.carry_x_pairs_down(d0); }) {
            return _mm256_loadu_si256(reinterpret_cast<const reg*>(k.carry_x_pairs_down(d0 + 1)));
        } else if constexpr (requires { k.carry_x_pairs(d0); }) {
            const reg m = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const v128*>(k.carry_x_pairs(d0))));
            const reg r = _mm256_permute4x64_epi64(m, 0x4E);
            return d0 == 0 ? _mm256_blend_epi32(r, _mm256_set1_epi64x(int64_t(k.carry_x_lo(0))), 0x30) : r;
        } else {
            return _mm256_set_epi64x(int64_t(k.carry_x_hi(d0)), int64_t(k.carry_x_lo(d0)),
                                     int64_t(k.carry_x_hi(d0 + 1)), int64_t(k.carry_x_lo(d0 + 1)));
        }
    }
    template <size_t N, Constants K>
    [[gnu::always_inline]]
    static reg fold_onto_x(reg a, const K& k, int d0, reg b) { return fold_onto(a, lane_multipliers_x(k, d0), b); }
    template <size_t N, Constants K>
    [[gnu::always_inline]] static reg fold_x(reg a, const K& k, int d0) { return fold(a, lane_multipliers_x(k, d0)); }
    // The first Q (fewer than kLanes) blocks from p in the low lanes, zero
    // above: one block, read as a block (no byte past it).
    template <class O, size_t Q>
    [[gnu::always_inline]] static reg load_first(const uint8_t* p, reg m) {
        static_assert(Q == 1);
        return _mm256_zextsi128_si256(V128::load<O>(p, _mm256_castsi256_si128(m)));
    }
    // Lane l < Q carried by the Q - 1 - l blocks after it and x^R; zero above.
    template <size_t Q, Constants K>
    [[gnu::always_inline]] static reg first_multipliers_x(const K& k) {
        static_assert(Q == 1);
        return _mm256_set_epi64x(0, 0, int64_t(k.carry_x_hi(0)), int64_t(k.carry_x_lo(0)));
    }
    // The lanes of s xored together.
    [[gnu::always_inline]]
    static v128 sum_lanes(reg s) { return _mm_xor_si128(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1)); }
};
template <>
struct VectorOf<cpu::FoldWidth::x256> {
    using type = V256;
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
    static constexpr size_t kPrefetch = 0;  // as V256
    // Four (256 bytes a step) from 512 bytes, two below.  Under 512 bytes
    // two accumulators with a step or more ran faster than four with at most
    // one, whose merge carries every lane by a multiplier of its own: the
    // four-register merge's loads and products cost more than the step they
    // save (paired, CRC-64/XZ at 256-511 bytes 4-8 % faster, CRC-32 4-6 %).
    static constexpr size_t kAcc = 4, kAccShort = 2, kAccFrom = 512;

    [[gnu::always_inline]] static reg zero() { return _mm512_setzero_si512(); }
    template <class O>
    [[gnu::always_inline]] static reg mask() { return _mm512_broadcast_i32x4(order_mask<O>()); }
    template <class O>
    [[gnu::always_inline]] static reg load(const uint8_t* p, reg m) {
        const reg b = _mm512_loadu_si512(p);
        if constexpr (O::kReflected) {
            return b;
        } else {
            return _mm512_shuffle_epi8(b, m);
        }
    }
    [[gnu::always_inline]] static reg splat(v128 k) { return _mm512_broadcast_i32x4(k); }
    [[gnu::always_inline]] static reg adjust_low(reg a, v128 m, v128 x) {
        const reg ones = _mm512_set1_epi32(-1);
        return _mm512_xor_si512(_mm512_and_si512(a, _mm512_inserti32x4(ones, m, 0)), _mm512_zextsi128_si512(x));
    }
    // One three-way xor (0x96: a ^ b ^ c) joins the two products and B.
    [[gnu::always_inline]] static reg fold_onto(reg a, reg k, reg b) {
        return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11),
                                         b, 0x96);
    }
    // The two products alone: a three-way xor with zero is not dropped by the
    // compiler.
    [[gnu::always_inline]] static reg fold(reg a, reg k) {
        return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11));
    }
    template <Constants K>
    [[gnu::always_inline]] static reg lane_multipliers_x(const K& k, int d0) {
        if constexpr (requires { k.carry_x_pairs_down(d0); }) {
            return _mm512_loadu_si512(k.carry_x_pairs_down(d0 + 3));
        } else if constexpr (requires { k.carry_x_pairs(d0); }) {
            const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.carry_x_pairs(d0)));
            const reg m = _mm512_cvtepu32_epi64(pairs);
            const reg r = _mm512_shuffle_i64x2(m, m, 0x1B);  // lane j <- lane 3 - j
            return d0 == 0 ? _mm512_mask_mov_epi64(r, 0x40, _mm512_set1_epi64(int64_t(k.carry_x_lo(0)))) : r;
        } else {
            return _mm512_set_epi64(int64_t(k.carry_x_hi(d0)), int64_t(k.carry_x_lo(d0)),
                                    int64_t(k.carry_x_hi(d0 + 1)), int64_t(k.carry_x_lo(d0 + 1)),
                                    int64_t(k.carry_x_hi(d0 + 2)), int64_t(k.carry_x_lo(d0 + 2)),
                                    int64_t(k.carry_x_hi(d0 + 3)), int64_t(k.carry_x_lo(d0 + 3)));
        }
    }
    template <size_t N, Constants K>
    [[gnu::always_inline]]
    static reg fold_onto_x(reg a, const K& k, int d0, reg b) { return fold_onto(a, lane_multipliers_x(k, d0), b); }
    template <size_t N, Constants K>
    [[gnu::always_inline]] static reg fold_x(reg a, const K& k, int d0) { return fold(a, lane_multipliers_x(k, d0)); }
    // A masked load: the bytes past the Q blocks are neither read nor able
    // to fault.
    template <class O, size_t Q>
    [[gnu::always_inline]] static reg load_first(const uint8_t* p, reg m) {
        static_assert(Q >= 1 && Q < kLanes);
        const reg b = _mm512_maskz_loadu_epi8(__mmask64((uint64_t(1) << (16 * Q)) - 1), p);
        if constexpr (O::kReflected) {
            return b;
        } else {
            return _mm512_shuffle_epi8(b, m);
        }
    }
    template <size_t Q, Constants K>
    [[gnu::always_inline]] static reg first_multipliers_x(const K& k) {
        static_assert(Q >= 1 && Q < kLanes);
        const auto lo = [&](int l) { return l < int(Q) ? int64_t(k.carry_x_lo(int(Q) - 1 - l)) : 0; };
        const auto hi = [&](int l) { return l < int(Q) ? int64_t(k.carry_x_hi(int(Q) - 1 - l)) : 0; };
        return _mm512_set_epi64(hi(3), lo(3), hi(2), lo(2), hi(1), lo(1), hi(0), lo(0));
    }
    [[gnu::always_inline]] static v128 sum_lanes(reg s) {
        const __m256i y = _mm256_xor_si256(_mm512_castsi512_si256(s), _mm512_extracti64x4_epi64(s, 1));
        return _mm_xor_si128(_mm256_castsi256_si128(y), _mm256_extracti128_si256(y, 1));
    }
};
template <>
struct VectorOf<cpu::FoldWidth::x512> {
    using type = V512;
};
#if defined(__GNUC__) && !defined(__clang__)
#  pragma GCC diagnostic pop
#endif
#endif

// f(std::integral_constant<size_t, A>{}) with the accumulators A of a pass
// of n bytes on the wide registers V: V::kAcc from V::kAccFrom bytes,
// V::kAccShort below.
template <class V, class F>
[[gnu::always_inline]] inline decltype(auto) by_accumulators(size_t n, F&& f) {
    static_assert(V::kAccShort == V::kAcc || V::kAccFrom >= V::kAcc * V::kBytes, "the registers fill first");
    if (V::kAccShort == V::kAcc || n >= V::kAccFrom) return f(std::integral_constant<size_t, V::kAcc>{});
    return f(std::integral_constant<size_t, V::kAccShort>{});
}

}  // namespace qal::fold::inline QAL_ISA

#endif  // QAL_FRAME_VECTOR_HPP
