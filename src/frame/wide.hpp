// SPDX-License-Identifier: MIT
// The wide folding pass, one body for every register width and for both
// folding engines.
//
// Acc registers of V::kLanes lanes each hold Acc * V::kLanes consecutive
// blocks of the message; every step carries each lane D = Acc * V::kLanes
// blocks along and adds the block D further on, exactly as the N-lane phase of
// frame/clmul.hpp does with N = D lanes in 128-bit registers.  The lanes keep
// the engines' invariant: lane i stands for the blocks i, i + D, i + 2D, ...,
// so that carrying each lane by the number of blocks that follow it and adding
// them all gives a 128-bit value congruent to the message read so far.
//
// The end of the pass is where short inputs spend their time, so it is kept
// shallow.  The r whole registers left after the last step (r < Acc) are one
// step more for the r oldest registers only; then every lane is carried by
// its own distance in one level of products (V::lane_multipliers_x32), as
// far as the constants reach (K::kReach blocks), after folding the older half
// of the registers onto the newer half while they do not; the blocks left
// after the whole registers (fewer than kLanes) join in one more level.  The
// merge carries every lane x^32 further as well, and its sum goes straight to
// the Barrett step (clmul::TimesX32), three products fewer at the end of a
// call than a final reduction of a 128-bit sum.  The multipliers are the
// engines' own pairs, carry_lo(m) and carry_hi(m), for m up to K::kReach, and
// their pairs times x^32, carry32_lo(m) and carry32_hi(m).
#ifndef QAL_FRAME_WIDE_HPP
#define QAL_FRAME_WIDE_HPP

#include <cstddef>
#include <cstdint>
#include <utility>

#include "frame/clmul.hpp"
#include "frame/vector.hpp"

namespace qal::inline QAL_ISA::wide {

using clmul::v128;

// N registers, held by value (named by the traits type: a vector type as a
// template argument would lose its attributes).
template <class V, size_t N>
struct Regs {
    typename V::reg r[N];
};

// The N registers a[0..N-1], oldest first, each kLanes blocks newer than the
// one before, summed into one 128-bit value: every lane carried by the blocks
// that follow it and x^32, the newest lane by x^32 alone (clmul::TimesX32):
// the sum is S == A * x^32 below 2^96, for clmul::crc_of_x32.
template <class V, size_t N, clmul::FoldConstants K>
[[gnu::always_inline]] inline v128 merge(const Regs<V, N>& a, const K& k) {
    using reg = typename V::reg;
    // The largest distance a multiplier of the one level takes: the oldest
    // lane's, N * kLanes - 1 blocks, from the pairs of 0 to kReach - 1.
    constexpr bool kOneLevel = N * V::kLanes <= size_t(K::kReach);
    if constexpr (!kOneLevel) {
        // Too far for one level: register j, N/2 registers older than
        // register j + N/2, is carried onto it.
        const reg kh = V::splat(clmul::carry_by(k, int(N / 2 * V::kLanes)));
        Regs<V, N / 2> b;
        [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
            ((b.r[J] = V::fold_onto(a.r[J], kh, a.r[J + N / 2])), ...);
        }(std::make_index_sequence<N / 2>{});
        return merge<V, N / 2>(b, k);
    } else {
        reg sum = V::fold_onto(a.r[0], V::lane_multipliers_x32(k, int((N - 1) * V::kLanes)), V::zero());
        [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
            ((sum = V::fold_onto(a.r[J + 1], V::lane_multipliers_x32(k, int((N - 2 - J) * V::kLanes)), sum)), ...);
        }(std::make_index_sequence<N - 1>{});
        return V::sum_lanes(sum);
    }
}

// The R registers from p on as one more step for acc[0..R-1], then the merge
// of all Acc registers in the order of their blocks: acc[R..Acc-1] are now
// the oldest, acc[0..R-1] the newest.
template <class V, size_t Acc, size_t R, clmul::FoldConstants K>
[[gnu::always_inline]] inline v128 last_step_and_merge(typename V::reg (&acc)[Acc], const uint8_t* p,
                                                       typename V::reg k_step, typename V::reg rev, const K& k) {
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((acc[J] = V::fold_onto(acc[J], k_step, V::load(p + V::kBytes * J, rev))), ...);
    }(std::make_index_sequence<R>{});
    return [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        return merge<V, Acc>(Regs<V, Acc>{{acc[(R + J) % Acc]...}}, k);
    }(std::make_index_sequence<Acc>{});
}

// S == A * x^32 (below 2^96) of the merge followed by the Q blocks from p on,
// fewer than a register's: the blocks in one register, lane l carried by the
// Q - 1 - l blocks after it and x^32 (the lanes above Q hold zero), their
// lanes summed, and S carried Q blocks onto them.  S carried stays below
// 2^96 only with multipliers below 2^32 (clmul::ResidueCarries).
template <class V, size_t Q, clmul::FoldConstants K>
[[gnu::always_inline]] inline v128 last_blocks_x32(v128 s, const uint8_t* p, typename V::reg rev, const K& k) {
    static_assert(clmul::ResidueCarries<K>);
    const typename V::reg blocks = V::template load_first<Q>(p, rev);
    const v128 b = V::sum_lanes(V::fold_onto(blocks, V::template first_multipliers_x32<Q>(k), V::zero()));
    return clmul::fold_onto(s, clmul::carry_by(k, int(Q)), b);
}

// A message of n bytes whose length is not a multiple of 16 as a head of
// t = n mod 16 bytes followed by whole blocks from src + t: the head, a
// block of its own below 2^(8t), carried one block onto the first of them.
// The caller's form of its first block (ANDed with first_and, xored with
// first_xor, as fold_blocks takes them) goes onto the 16 bytes at src before
// the head is taken from them; the part of first_xor that reaches past the
// head (an initial value longer than t bytes) goes onto the first whole
// block, shifted up by t bytes with the head.  Returns the first_xor for
// fold_blocks over [src + t, src + n), whose first_and is then all ones.
// The load at src is whole: n is at least 128.
template <clmul::FoldConstants K>
[[gnu::always_inline]] inline v128 head_onto_blocks(const uint8_t* src, unsigned t, v128 first_and, v128 first_xor,
                                                    const K& k) {
    const v128 block = clmul::load_block(src, clmul::reverse_mask());
    const v128 first = _mm_xor_si128(_mm_and_si128(block, first_and), first_xor);
    const v128 past_head = _mm_shuffle_epi8(first_xor, clmul::table_load(clmul::kTailShuffle + 16 - t));
    return clmul::fold_onto(clmul::top_bytes(first, t), clmul::carry_by(k, 1), past_head);
}

// Folds the blocks of [src, src + len) into one 128-bit value, the block at
// src taken in the caller's form of it: ANDed with first_and, then xored with
// first_xor (the initial value on top of it, or its first byte masked; with
// constant operands that change nothing, the compiler drops them).  len is a
// multiple of 16 and at least Acc * V::kBytes; every load is a whole register
// or block inside the range.  The value returned is S == A * x^32 of merge().
// len is a multiple of V::kBytes (no blocks are left after the whole
// registers) unless K's carries are residues below 2^32
// (clmul::ResidueCarries).
template <class V, size_t Acc, clmul::FoldConstants K>
[[gnu::always_inline]] inline v128 fold_blocks(const uint8_t* src, size_t len, v128 first_and, v128 first_xor,
                                               const K& k) {
    using reg = typename V::reg;
    constexpr size_t kStep = Acc * V::kBytes;
    constexpr int kStepBlocks = int(kStep / clmul::kBlockBytes);
    static_assert(Acc >= 1 && (Acc & (Acc - 1)) == 0, "the registers merge in halves");
    static_assert(kStepBlocks <= K::kReach, "a step carries by at most what the constants reach");
    const reg rev = V::reverse();

    reg acc[Acc];
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((acc[J] = V::load(src + V::kBytes * J, rev)), ...);
    }(std::make_index_sequence<Acc>{});
    acc[0] = V::adjust_low(acc[0], first_and, first_xor);

    const size_t regs = len / V::kBytes;
    const uint8_t* const steps_end = src + kStep * (regs / Acc);
    const reg k_step = V::splat(clmul::carry_by(k, kStepBlocks));
    // Unlike the 128-bit passes (clmul::stream), the steps ask for no cache
    // lines ahead: the hardware's prefetching keeps up with them, and the
    // prefetch instructions only took issue slots, some 1-3 % in the cache and
    // 4-5 % from memory (64 MiB), measured paired against the loop without.
    for (const uint8_t* p = src + kStep; p != steps_end; p += kStep) {
        [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
            ((acc[J] = V::fold_onto(acc[J], k_step, V::load(p + V::kBytes * J, rev))), ...);
        }(std::make_index_sequence<Acc>{});
    }

    // r = regs mod Acc whole registers left: one form of the end per r.
    const size_t r = regs % Acc;
    v128 x;
    if (r == 0) [[likely]] {
        x = last_step_and_merge<V, Acc, 0>(acc, steps_end, k_step, rev, k);
    } else {
        [&]<size_t... R>(std::index_sequence<R...>) __attribute__((always_inline)) {
            (void)((r == R + 1 ? (x = last_step_and_merge<V, Acc, R + 1>(acc, steps_end, k_step, rev, k), true)
                               : false) ||
                   ...);
        }(std::make_index_sequence<Acc - 1>{});
    }

    // The q blocks left (fewer than kLanes) in one level of products: S
    // carried q blocks, block j by the q - 1 - j that follow it and x^32, in
    // one register.  One form per q.
    if constexpr (clmul::ResidueCarries<K>) {
        const uint8_t* const p = steps_end + r * V::kBytes;
        const size_t q = size_t(src + len - p) / clmul::kBlockBytes;
        if (q != 0) [[unlikely]] {
            [&]<size_t... Q>(std::index_sequence<Q...>) __attribute__((always_inline)) {
                (void)((q == Q + 1 ? (x = last_blocks_x32<V, Q + 1>(x, p, rev, k), true) : false) || ...);
            }(std::make_index_sequence<V::kLanes - 1>{});
        }
    }
    return x;
}

}  // namespace qal::inline QAL_ISA::wide

#endif  // QAL_FRAME_WIDE_HPP
