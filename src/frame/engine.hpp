// SPDX-License-Identifier: MIT
// The folding engine: one body for every register width (frame/vector.hpp),
// both bit orders and residues of 32 or 64 bits (frame/constants.hpp), which
// every CRC family of the libraries instantiates.
//
// Values (most significant bit first).  A block of the message is one
// 128-bit polynomial, first byte on top (frame/load.hpp); hi(A) is bits
// 127..64 of a 128-bit A, lo(A) bits 63..0; (x) is the carry-less product of
// two 64-bit values, ^ is exclusive or.
//
// Modulus (P' normalisation).  The engine computes modulo P' = P * x^(R-d),
// the CRC polynomial P of degree d moved up to degree R = 32 (for d <= 32) or
// 64 (for 33 <= d <= 64).  A remainder modulo P' is the remainder modulo P
// moved up by R-d bits: multiplying the whole division by x^(R-d) moves the
// remainder and changes nothing else.  So every degree of one R uses the same
// residues, the same reduction and the same Barrett step; one shift right by
// R-d gives the CRC at the very end.  The residues of a 24-bit polynomial end
// in eight zero bits and those of a 16-bit one in sixteen: that is the
// normalisation, not a coincidence of the values.  An initial value I enters
// as I' = I * x^(R-d) on the top R bits of the first block.
//
// Folding.  If A stands for a piece of the message that is followed by 8m
// more bytes, its contribution to the CRC is A * x^(8m) modulo P'.  Writing
// A = hi(A) * x^64 + lo(A):
//     A * x^k  ==  lo(A) * x^k  +  hi(A) * x^(k+64)   (mod P')
// so two 64 x 64 carry-less products with precomputed multipliers (the
// constants' carry pairs) replace the shift by k bits, and the result (below
// 2^128) can be xored onto the block that sits k bits further along.
//
// Accumulators.  fold_blocks carries Acc registers of V::kLanes lanes along
// the message, D = Acc * V::kLanes blocks a step: lane i of the pass stands
// for the blocks i, i + D, i + 2D, ... (D independent chains of products in
// flight), so that carrying each lane by the number of blocks that follow it
// and adding them all gives a value congruent to the message read so far.
//
// The merge (one level of products, carried x^R further).  After the last
// step every lane is carried by its own distance in one level of products
// (V::fold_onto_x), as far as the constants reach (K::kReach blocks),
// after folding the older half of the registers onto the newer half while
// they do not.  The merge carries every lane x^R further as well,
// x^(128m+R) and x^(128m+64+R) mod P' instead of x^(128m) and x^(128m+64),
// the newest lane by x^R alone: its sum is S == A * x^R below 2^(64+R)
// (products of 64-bit halves with residues below 2^R), whose remainder is
// the CRC times x^(R-d) directly, with no final reduction of a 128-bit sum
// before the Barrett step: at the end of a call, where short inputs spend
// their time, that is products saved on the one dependent chain.
//
// The Barrett step (barrett below).  With mu = floor(x^(64+R) / P') (65 bits,
// x^64 set) and T = floor(S / x^R) (64 bits), the quotient of S by P' is
//     q = floor(T * mu / x^64) = T ^ floor(T (x) mu_lo / x^64)
// (S's bits below x^R add nothing to it, and T * (x^(64+R) mod P') is below
// x^(63+R) and drops out of the division by x^64), and S ^ q (x) P' is below
// x^R: the remainder.  Two products one after the other.
//
// Reflected CRCs (Lsb).  A reflected CRC feeds each byte least significant
// bit first; its polynomial is the same, its message the bytes with their
// bits reversed.  Loading a block as it lies in memory gives rho(B), the
// 128-bit reversal of the block B in polynomial order (bit i to 127 - i), and
// with r() the reversal of a 64-bit value,
//     r(a) (x) r(b)  ==  rho(a * b * x),
// the reflected product, moved up by one power of x.  So the engine runs on
// rho() of every value above unchanged, with constants r(x^(e-1) mod P') for
// a multiplier x^e; rho() swaps the halves, so the low quadword of a
// register holds r(hi(A)) and takes the multiplier of hi(A).  Only the
// Barrett step differs: see barrett.  No byte is shuffled.
//
// Memory.  Every load lies inside the message: whole registers or blocks
// only where they fit, the head of a message read as the 16 bytes at its
// start, the blocks after the whole registers by a masked load, and messages
// under 16 bytes from loads of 8, 4 or 1 byte that never reach past either
// end.
#ifndef QAL_FRAME_ENGINE_HPP
#define QAL_FRAME_ENGINE_HPP

#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <utility>

#include "frame/constants.hpp"
#include "frame/load.hpp"
#include "frame/vector.hpp"

namespace qal::fold::inline QAL_ISA {

// ---------------------------------------------------------------------------
// The end: S == A * x^R -> the CRC.

// The CRC of S == A * x^R, as barrett() leaves it in a register, taken out:
// Msb: the low R bits, moved down by R - d (`up`); Lsb: the reflected CRC,
// which the reflected step leaves at bits 64..95 (R = 32) or 64..127 (R = 64)
// with zeros above the d bits.
template <class O, unsigned R>
QAL_INLINE uint64_t crc_value(v128 r, unsigned up) {
    if constexpr (O::kReflected) {
        return R == 32 ? uint64_t(uint32_t(_mm_extract_epi32(r, 2))) : uint64_t(_mm_extract_epi64(r, 1));
    } else if constexpr (R == 32) {
        return uint32_t(_mm_cvtsi128_si32(r)) >> up;
    } else {
        return uint64_t(_mm_cvtsi128_si64(r)) >> up;
    }
}

// Msb, R = 32: the CRC moved down by up bits in the low 32 bits of the
// register (bits above not cleared), one step less on the call's chain than a
// move to an integer register first, for a store straight from the register.
QAL_INLINE v128 crc_down(v128 r, unsigned up) { return _mm_srl_epi32(r, _mm_cvtsi32_si128(int(up))); }

// S == A * x^R -> the remainder modulo P', in the register in the form
// crc_value() takes it.
//
// Msb, with c = (mu_lo, P'): T = S / x^R is S moved down by R/8 bytes,
// q = T ^ (T (x) mu_lo) / x^64, and S ^ q (x) P' leaves the remainder in the
// low R bits (the x^32 of P' for R = 32, and the x^64 that P' carries
// implicitly for R = 64, reach only bits above them).  For R = 64, T is the
// high quadword itself and q that of S ^ T (x) mu_lo: no shift at all.
//
// Lsb: the register holds rho(S).  rho(S) moved down by (64-R)/8 bytes holds
// r(T) in its low quadword.  The quotient: T * mu = (T * floor(mu / x)) * x
// + T * mu_0, whose part from x^64 up is q; the second term lies below x^64,
// and r(T) (x) r(floor(mu / x)) == rho(T * floor(mu / x) * x), whose low
// quadword is then r(q) itself: one product, with c's low multiplier
// r(floor(mu / x)) (64 bits, as floor(mu / x) is).  The remainder:
//   R = 32: with the 33-bit reflection of P' (bit k of P' at bit 32 - k), the
//           product r(q) (x) that puts bit i of q * P' at bit 95 - i, where
//           the moved rho(S) has bit i of S: their xor holds the reflected
//           remainder in bits 64..95.
//   R = 64: q * P' == q * x * floor(P' / x) + q * p_0 (p_0 the x^0 term of
//           P'), and r(q) (x) r(floor(P' / x)) == rho(q * floor(P' / x) * x);
//           rho(q * p_0) is r(q) in the high quadword, added where P' has
//           its x^0 term (K::barrett_odd(), known at compile time).  The high quadword is the
//           reflected remainder (q * x^64 reaches only the low one).
//
// `plus` is xored onto the register returned, taken in with the operand that
// is ready first rather than after the last product: a final xor (a model's
// xorout, placed where crc_value() reads) at no cost to the call's chain.
template <ResidueCarries K>
QAL_INLINE v128 barrett(v128 s, const K& k, v128 plus = _mm_setzero_si128()) {
    constexpr unsigned R = K::kResidueBits;
    const v128 c = multiplier(k.barrett_lo(), k.barrett_hi());
    if constexpr (!K::Order::kReflected && R == 64) {
        const v128 q = _mm_xor_si128(s, _mm_clmulepi64_si128(s, c, 0x01));
        return _mm_xor_si128(_mm_xor_si128(s, plus), _mm_clmulepi64_si128(q, c, 0x11));
    } else if constexpr (!K::Order::kReflected) {
        const v128 t = _mm_srli_si128(s, R / 8);
        const v128 q = _mm_xor_si128(t, _mm_srli_si128(_mm_clmulepi64_si128(t, c, 0x00), 8));
        return _mm_xor_si128(_mm_xor_si128(s, plus), _mm_clmulepi64_si128(q, c, 0x10));
    } else if constexpr (R == 32) {
        const v128 t = _mm_srli_si128(s, 4);
        const v128 q = _mm_clmulepi64_si128(t, c, 0x00);
        return _mm_xor_si128(_mm_xor_si128(t, plus), _mm_clmulepi64_si128(q, c, 0x10));
    } else {
        const v128 q = _mm_clmulepi64_si128(s, c, 0x00);
        const v128 sp = _mm_xor_si128(s, plus);
        const v128 sq = k.barrett_odd() ? _mm_xor_si128(sp, _mm_slli_si128(q, 8)) : sp;
        return _mm_xor_si128(sq, _mm_clmulepi64_si128(q, c, 0x10));
    }
}

// Constants whose carries are residues times x^32 and which offer no
// floor(x^96 / P') (a caller's record): S brought below 2^64 first,
// W = lo(S) ^ (S / x^64) (x) (x^64 mod P'), then the Barrett step on W with
// mu = floor(x^64 / P'): q = ((W / x^32) (x) mu) / x^32, W ^ q (x) P'.  The
// remainder is the low 32 bits; the quadword above is never read.
template <Constants K>
    requires(!ResidueCarries<K>)
QAL_INLINE v128 barrett(v128 s, const K& k) {
    static_assert(!K::Order::kReflected && K::kResidueBits == 32);
    const v128 w = _mm_xor_si128(s, _mm_clmulepi64_si128(s, _mm_cvtsi64_si128(int64_t(k.final_x64())), 0x01));
    const v128 mu_pn = multiplier(k.barrett_mu(), k.pn());
    const v128 q = _mm_srli_epi64(_mm_clmulepi64_si128(_mm_srli_epi64(w, 32), mu_pn, 0x00), 32);
    return _mm_xor_si128(w, _mm_clmulepi64_si128(q, mu_pn, 0x10));
}

// b ^ a * x^R: a 128-bit value carried by x^R alone (the newest block of a
// merge on 128-bit registers, a message of one block), with the multiplier
// that is x^R itself (below 2^64, never reduced) applied by a shuffle instead
// of a product: the quadword it multiplies moved up by R bits (Msb: the low
// one, lo(A) * x^R) or, reflected, the high one moved down.  The other
// quadword takes its multiplier x^(64+R) mod P' as the merge does.
template <Constants K>
QAL_INLINE v128 times_x_r(v128 a, const K& k, v128 b) {
    constexpr unsigned R = K::kResidueBits;
    v128 moved, product;
    if constexpr (!K::Order::kReflected) {
        moved = R == 64 ? _mm_slli_si128(a, 8)
                        : _mm_shuffle_epi8(a, _mm_setr_epi8(-128, -128, -128, -128, 0, 1, 2, 3, 4, 5, 6, 7, -128, -128,
                                                            -128, -128));
        product = _mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.carry_x_hi(0))), 0x01);
    } else {
        moved = R == 64 ? _mm_srli_si128(a, 8)
                        : _mm_shuffle_epi8(a, _mm_setr_epi8(-128, -128, -128, -128, 8, 9, 10, 11, 12, 13, 14, 15, -128,
                                                            -128, -128, -128));
        product = _mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.carry_x_lo(0))), 0x00);
    }
    return _mm_xor_si128(_mm_xor_si128(moved, b), product);
}

// ---------------------------------------------------------------------------
// The whole blocks.

// N registers, held by value (named by the traits type: a vector type as a
// template argument would lose its attributes).
template <class V, size_t N>
struct Regs {
    typename V::reg r[N];
};

// K's constants with the merge's multipliers those of the carries alone,
// x^(128m) instead of x^(128m+R) (m >= 1): with them a merge on 128-bit
// registers sums its accumulators to A itself, below 2^128, the newest as it
// stands, for a pass that goes on after its steps on one accumulator
// (fold_message).
template <Constants K>
struct MergeToA {
    using Order = typename K::Order;
    static constexpr unsigned kResidueBits = K::kResidueBits;
    static constexpr int kReach = K::kReach;
    const K& k;
    constexpr uint64_t carry_lo(int m) const { return k.carry_lo(m); }
    constexpr uint64_t carry_hi(int m) const { return k.carry_hi(m); }
    constexpr uint64_t carry_x_lo(int m) const { return k.carry_lo(m); }
    constexpr uint64_t carry_x_hi(int m) const { return k.carry_hi(m); }
    // Pairs that lie in memory (carry_by) stay one load each.
    const uint64_t* carry_pair(int m) const
        requires requires { k.carry_pair(m); }
    {
        return k.carry_pair(m);
    }
    const uint64_t* carry_x_pair(int m) const
        requires requires { k.carry_pair(m); }
    {
        return k.carry_pair(m);
    }
};
template <class K>
inline constexpr bool kMergesToA = false;
template <class K>
inline constexpr bool kMergesToA<MergeToA<K>> = true;

// The N registers a[0..N-1], oldest first, each kLanes blocks newer than the
// one before, summed into one 128-bit value: every lane carried by the blocks
// that follow it and x^R, the newest lane by x^R alone: the sum is
// S == A * x^R (A itself with MergeToA's constants).
template <class V, size_t N, Constants K>
[[gnu::always_inline]] inline v128 merge(const Regs<V, N>& a, const K& k) {
    using reg = typename V::reg;
    // The largest distance a multiplier of the one level takes: the oldest
    // lane's, N * kLanes - 1 blocks, from the pairs of 0 to kReach - 1.
    constexpr bool kOneLevel = N * V::kLanes <= size_t(K::kReach);
    if constexpr (!kOneLevel) {
        // Too far for one level: register j, N/2 registers older than
        // register j + N/2, is carried onto it.
        const reg kh = V::splat(carry_by(k, int(N / 2 * V::kLanes)));
        Regs<V, N / 2> b;
        [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
            ((b.r[J] = V::fold_onto(a.r[J], kh, a.r[J + N / 2])), ...);
        }(std::make_index_sequence<N / 2>{});
        return merge<V, N / 2>(b, k);
    } else {
        // On 128-bit registers the newest accumulator is the one block of
        // distance 0 (times_x_r).
        constexpr size_t kCarried = V::kLanes == 1 ? N - 1 : N;
        reg sum = V::zero();
        if constexpr (kCarried != 0) {
            sum = V::template fold_x<N>(a.r[0], k, int((N - 1) * V::kLanes));
            [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
                ((sum = V::template fold_onto_x<N>(a.r[J + 1], k, int((N - 2 - J) * V::kLanes), sum)), ...);
            }(std::make_index_sequence<kCarried - 1>{});
        }
        if constexpr (V::kLanes == 1 && kMergesToA<K>) {
            return _mm_xor_si128(a.r[N - 1], sum);
        } else if constexpr (V::kLanes == 1) {
            return times_x_r(a.r[N - 1], k, sum);
        } else {
            return V::sum_lanes(sum);
        }
    }
}

// The R registers from p on as one more step for acc[0..R-1], then the merge
// of all Acc registers in the order of their blocks: acc[R..Acc-1] are now
// the oldest, acc[0..R-1] the newest.
template <class V, size_t Acc, size_t R, Constants K>
[[gnu::always_inline]] inline v128 last_step_and_merge(typename V::reg (&acc)[Acc], const uint8_t* p,
                                                       typename V::reg k_step, typename V::reg mask, const K& k) {
    using O = typename K::Order;
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((acc[J] = V::fold_onto(acc[J], k_step, V::template load<O>(p + V::kBytes * J, mask))), ...);
    }(std::make_index_sequence<R>{});
    return [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        return merge<V, Acc>(Regs<V, Acc>{{acc[(R + J) % Acc]...}}, k);
    }(std::make_index_sequence<Acc>{});
}

// S == A * x^R of the merge followed by the Q blocks from p on, fewer than a
// register's: the blocks in one register, lane l carried by the Q - 1 - l
// blocks after it and x^R (the lanes above Q hold zero), their lanes summed,
// and S carried Q blocks onto them.  S carried stays below 2^(64+R) only with
// multipliers below 2^R (ResidueCarries).
template <class V, size_t Q, Constants K>
[[gnu::always_inline]] inline v128 last_blocks(v128 s, const uint8_t* p, typename V::reg mask, const K& k) {
    static_assert(ResidueCarries<K>);
    const typename V::reg blocks = V::template load_first<typename K::Order, Q>(p, mask);
    const v128 b = V::sum_lanes(V::fold(blocks, V::template first_multipliers_x<Q>(k)));
    return fold::fold_onto(s, carry_by(k, int(Q)), b);
}

// The last t (1..15) message bytes, which end at `end`, absorbed into the
// 128-bit accumulator A that stands for everything before them.  They are
// taken from the block that ends at `end` (its first 16 - t bytes were
// absorbed before and are dropped): reading that block instead of the t bytes
// alone keeps the load inside the buffer for a message that ends at the last
// readable byte.  With H the top t bytes of A,
//     A * x^(8t) + T  ==  (A << 8t mod x^128) + T + H * x^128,
// and H * x^128 is one fold by a block (reflected: the same with the bytes
// moved the other way).
template <Constants K>
[[gnu::always_inline]] inline v128 absorb_tail(v128 a, const uint8_t* end, size_t t, const K& k) {
    using O = typename K::Order;
    const ptrdiff_t s = ptrdiff_t(t);
    const v128 last = V128::load<O>(end - kBlockBytes, V128::mask<O>());
    v128 shifted, top, tail;
    if constexpr (O::kReflected) {
        shifted = shift_bytes(a, -s);
        top = low_bytes_up(a, s);
        tail = keep_high_bytes(last, s);  // the last t bytes, in place
    } else {
        shifted = shift_bytes(a, s);
        top = top_bytes_down(a, s);
        tail = keep_low_bytes(last, s);
    }
    return fold::fold_onto(top, carry_by(k, 1), _mm_xor_si128(shifted, tail));
}

// Folds the blocks of [src, src + len) into one 128-bit value, the block at
// src taken in the caller's form of it: ANDed with first_and, then xored with
// first_xor (the initial value on top of it, or its first byte masked; with
// constant operands that change nothing, the compiler drops them).  len is a
// multiple of 16 and at least Acc * V::kBytes; every load is a whole register
// or block inside the range (WholeSteps: a multiple of Acc * V::kBytes).  The
// value returned is S == A * x^R of merge() (A with MergeToA's constants).
// len is a multiple of V::kBytes (no blocks are left after the whole
// registers) unless K's carries are residues below 2^R (ResidueCarries).
// side() runs once with every step of the pass after the first registers:
// work of the caller's on other execution units (the crc32 instruction's
// streams), placed among the products so that both run at once rather than
// one after the other through the processor's window.
struct NoSide {
    void operator()() const {}
};
template <class V, size_t Acc, bool WholeSteps = false, Constants K, class Side = NoSide>
[[gnu::always_inline]] inline v128 fold_blocks(const uint8_t* src, size_t len, v128 first_and, v128 first_xor,
                                               const K& k, Side&& side = {}) {
    using reg = typename V::reg;
    using O = typename K::Order;
    constexpr size_t kStep = Acc * V::kBytes;
    constexpr int kStepBlocks = int(kStep / kBlockBytes);
    static_assert(Acc >= 1 && (Acc & (Acc - 1)) == 0, "the registers merge in halves");
    static_assert(kStepBlocks <= K::kReach, "a step carries by at most what the constants reach");
    const reg mask = V::template mask<O>();
    if (len % kBlockBytes != 0) __builtin_unreachable();

    reg acc[Acc];
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((acc[J] = V::template load<O>(src + V::kBytes * J, mask)), ...);
    }(std::make_index_sequence<Acc>{});
    acc[0] = V::adjust_low(acc[0], first_and, first_xor);

    // Whole steps only, by the caller's word or because a step is one block.
    constexpr bool kWhole = WholeSteps || kStep == kBlockBytes;
    const size_t regs = len / V::kBytes;
    const uint8_t* const steps_end = kWhole ? src + len : src + kStep * (regs / Acc);
    const reg k_step = V::splat(carry_by(k, kStepBlocks));
    const auto step = [&](const uint8_t* p) __attribute__((always_inline)) {
        [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
            ((acc[J] = V::fold_onto(acc[J], k_step, V::template load<O>(p + V::kBytes * J, mask))), ...);
        }(std::make_index_sequence<Acc>{});
    };
    const uint8_t* p = src + kStep;
    if constexpr (V::kPrefetch != 0 && kStep >= 64) {
        // While the cache lines kPrefetch bytes ahead of a step still lie
        // inside the message, they are asked for first.  No line outside it
        // is asked for, and a prefetch reads nothing and cannot fault.
        for (; size_t(steps_end - p) >= V::kPrefetch + kStep; p += kStep) {
            for (size_t line = 0; line < kStep; line += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(p + V::kPrefetch + line), _MM_HINT_NTA);
            }
            step(p);
            side();
        }
    }
    for (; p != steps_end; p += kStep) {
        step(p);
        side();
    }

    // r = regs mod Acc whole registers left: one form of the end per r.
    const size_t r = kWhole ? 0 : regs % Acc;
    v128 x;
    if (r == 0) [[likely]] {
        x = last_step_and_merge<V, Acc, 0>(acc, steps_end, k_step, mask, k);
    } else {
        [&]<size_t... R>(std::index_sequence<R...>) __attribute__((always_inline)) {
            (void)((r == R + 1 ? (x = last_step_and_merge<V, Acc, R + 1>(acc, steps_end, k_step, mask, k), true)
                               : false) ||
                   ...);
        }(std::make_index_sequence<Acc - 1>{});
    }

    // The q blocks left (fewer than kLanes) in one level of products: S
    // carried q blocks, block j by the q - 1 - j that follow it and x^R, in
    // one register.  One form per q.
    if constexpr (V::kLanes > 1 && ResidueCarries<K>) {
        // The q blocks after the regs whole registers, told by len alone.
        const uint8_t* const b = src + (len - len % V::kBytes);
        const size_t q = len % V::kBytes / kBlockBytes;
        if (len % V::kBytes != 0) [[unlikely]] {
            [&]<size_t... Q>(std::index_sequence<Q...>) __attribute__((always_inline)) {
                (void)((q == Q + 1 ? (x = last_blocks<V, Q + 1>(x, b, mask, k), true) : false) || ...);
            }(std::make_index_sequence<V::kLanes - 1>{});
        }
    }
    return x;
}

// ---------------------------------------------------------------------------
// A whole message from 16 bytes.

// The first n mod 16 bytes of a message as a head in front of its whole
// blocks: a block of its own below 2^(8t), t = n mod 16 (1..15), carried one
// block onto the first whole block, which starts at src + t.  The caller's
// form of the message's first block (ANDed with first_and, xored with
// first_xor, as fold_blocks takes them) goes onto the 16 bytes at src before
// the head is taken from them; the part of first_xor that reaches past the
// head (an initial value longer than t bytes) goes onto the first whole
// block, moved along by t bytes with the head.  Returns the first_xor for
// fold_blocks over [src + t, src + n), whose first_and is then all ones.
// The load at src is whole: n is at least 17.  In the reflected order the
// head's bytes are the low ones of the block and go to its top.
template <Constants K>
[[gnu::always_inline]] inline v128 head_onto_blocks(const uint8_t* src, size_t t, v128 first_and, v128 first_xor,
                                                    const K& k) {
    using O = typename K::Order;
    const v128 block = V128::load<O>(src, V128::mask<O>());
    const v128 first = _mm_xor_si128(_mm_and_si128(block, first_and), first_xor);
    const ptrdiff_t s = ptrdiff_t(t);
    const v128 head = O::kReflected ? low_bytes_up(first, s) : top_bytes_down(first, s);
    const v128 past_head = O::kReflected ? shift_bytes(first_xor, -s) : shift_bytes(first_xor, s);
    return fold::fold_onto(head, carry_by(k, 1), past_head);
}

// A caller's record carries by residues times x^32, so a carried value does
// not stay below 2^96 and the blocks left after the whole registers cannot
// join the merge's sum (last_blocks).  Where they would be left, its pass
// takes whole 64-byte registers instead: the first blocks mod kPeelTo are
// carried onto the block after them before the pass starts.  A 256-bit
// register holds two blocks, so three peeled blocks where one would do: the
// 256-bit pass then peels one and three, as the 512-bit one does (and two),
// at the cost of two products off the pass's chains.
inline constexpr size_t kPeelTo = 4;

// The r blocks from p on (1 <= r < kPeelTo), the first of them in the
// caller's form (first_and, first_xor), each carried by the blocks up to
// block r: the first_xor of the block at p + 16r.  The products are side by
// side, off the pass's chains.
// Each block takes its pair as one register (carry_by): for a record, whose
// pairs are read at run time, that was 2-5 % faster over the record's
// lengths from 144 to 1023 bytes than two registers of one multiplier each.
template <Constants K>
[[gnu::always_inline]] inline v128 peel_blocks(const uint8_t* p, size_t r, v128 first_and, v128 first_xor,
                                               const K& k) {
    using O = typename K::Order;
    const v128 mask = V128::mask<O>();
    v128 sum = fold::fold_onto(V128::adjust_low(V128::load<O>(p, mask), first_and, first_xor), carry_by(k, int(r)),
                               _mm_setzero_si128());
    for (size_t j = 1; j < r; ++j) {
        sum = fold::fold_onto(V128::load<O>(p + kBlockBytes * j, mask), carry_by(k, int(r - j)), sum);
    }
    return sum;
}

// A followed by the m bytes from p on, on one accumulator: their whole
// blocks one at a time, the last m mod 16 bytes as a tail, then carried by
// x^R: S == A' * x^R for the A' that stands for A and the m bytes.
template <Constants K>
[[gnu::always_inline]] inline v128 absorb_x(v128 a, const uint8_t* p, size_t m, const K& k) {
    using O = typename K::Order;
    const size_t t = m % kBlockBytes;
    for (const uint8_t* const blocks_end = p + (m - t); p != blocks_end; p += kBlockBytes) {
        a = fold::fold_onto(a, carry_by(k, 1), V128::load<O>(p, V128::mask<O>()));
    }
    if (t != 0) a = absorb_tail(a, p + t, t, k);
    return times_x_r(a, k, _mm_setzero_si128());
}

// The message of n >= 16 bytes at src, its first block in the caller's form
// (first_and, then iv xored on: the initial value on its top R bits, or
// rho() of that), folded on Acc registers of type V.  Returns S == A * x^R.
// On 128-bit registers with one accumulator or more than four: whole steps,
// then what is left on one accumulator (absorb_x); n is at least
// Acc * V::kBytes.  Otherwise the head of n mod 16 bytes, the peel where the
// constants need it, then fold_blocks; n is at least Acc * V::kBytes + 16 for
// a head, or a multiple of 16 and at least Acc * V::kBytes.
template <class V, size_t Acc, Constants K>
[[gnu::always_inline]] inline v128 fold_message(const uint8_t* src, size_t n, v128 first_and, v128 iv,
                                                const K& k) {
    if constexpr (V::kLanes == 1 && (Acc == 1 || Acc > 4)) {
        // The steps merge into A itself (MergeToA), and the blocks after
        // them and the n mod 16 bytes follow A on one accumulator before x^R
        // is applied: eight accumulators ran 4-7 % slower at 257-272 and
        // 385-400 bytes with a head and a peel in front of their first step
        // and x^R in the merge (CRC-32 and 0x18BB7, paired).  Eight forms of
        // the end for the blocks left (fold_blocks) were slower still.  One
        // accumulator is the same pass with steps of one block, which leaves
        // absorb_x the tail alone.
        const size_t rest = n % (Acc * kBlockBytes);
        const v128 a = fold_blocks<V, Acc, true>(src, n - rest, first_and, iv, MergeToA<K>{k});
        return absorb_x(a, src + (n - rest), rest, k);
    }
    const size_t t = n % kBlockBytes;
    v128 first_xor = iv;
    if (t != 0) {
        first_xor = head_onto_blocks(src, t, first_and, iv, k);
        first_and = _mm_set1_epi32(-1);
    }
    const uint8_t* p = src + t;
    size_t len = n & ~(kBlockBytes - 1);
    if constexpr (!ResidueCarries<K> && V::kLanes > 1) {
        static_assert(kPeelTo * kBlockBytes % V::kBytes == 0, "the peeled pass takes whole registers");
        if (len % V::kBytes != 0) {
            const size_t r = len / kBlockBytes % kPeelTo;
            first_xor = peel_blocks(p, r, first_and, first_xor, k);
            p += kBlockBytes * r;
            len -= kBlockBytes * r;
        }
    }
    return fold_blocks<V, Acc>(p, len, first_and, first_xor, k);
}

// A message of 16 to 31 bytes as S == A * x^R: its first block in the
// caller's form (iv xored on), the n - 16 bytes after it absorbed as a tail,
// carried by x^R.  What fold_message<V128, 1> does for these lengths,
// without the bookkeeping of a pass that has no step to take.
template <Constants K>
QAL_INLINE v128 one_block_x(const uint8_t* src, unsigned n, v128 iv, const K& k) {
    using O = typename K::Order;
    v128 a = _mm_xor_si128(V128::load<O>(src, V128::mask<O>()), iv);
    if (n != kBlockBytes) a = absorb_tail(a, src + n, n - kBlockBytes, k);
    return times_x_r(a, k, _mm_setzero_si128());
}

// ---------------------------------------------------------------------------
// Messages under 16 bytes.

// The first block's initial value (frame/constants.hpp's forms): I' on the
// top R bits of a block (Msb), or the reflected register on its first bytes
// (Lsb).  `reg` is the register as the order holds it: I' for Msb (the
// initial value moved up by R - d), the bit-reflected register for Lsb.
template <class O, unsigned R>
QAL_INLINE v128 initial_block(uint64_t reg) {
    if constexpr (O::kReflected) {
        return _mm_cvtsi64_si128(int64_t(reg));
    } else if constexpr (R == 32) {
        return _mm_insert_epi32(_mm_setzero_si128(), int(uint32_t(reg)), 3);  // no shift on the way
    } else {
        return _mm_set_epi64x(int64_t(reg), 0);
    }
}

// The message of 1 <= n <= 15 bytes (16 with masks) as S == A * x^R, the
// register `reg` (initial_block's) before it, the edge masks on its bytes
// (Msb only: the bit-stream functions).  The message M of 8n bits is
// assembled in a register rather than in a buffer in memory (a 16-byte load
// of a buffer just written in pieces would wait for the pieces to reach the
// cache, longer than the rest of the call).
//   n <= 8: S = M * x^R + I' * x^(8n) as it stands, below 2^(64+R): no
//           product before the Barrett step.
//   n >= 9: A = M + I' * x^(8n-R), one level of products by x^R.
// Reflected: rho() of the same, from the bytes as they lie: the n bytes and
// the reflected register xored at the bottom are rho(M + I' * x^(8n-R)) *
// x^(8n-128) (the message's first bytes at the highest powers), so that
// moving them up by 128 - 8n bits gives rho(A), and by 128 - 8n - R bits
// rho(S).
template <Constants K>
QAL_INLINE v128 short_message_x(const uint8_t* src, unsigned n, uint64_t reg, const K& k, EdgeMasks m = {}) {
    using O = typename K::Order;
    constexpr unsigned R = K::kResidueBits;
    const auto up_by_bytes = [](uint64_t low, int bytes) {
        const v128 x = _mm_cvtsi64_si128(int64_t(low));
        return bytes == 4 ? _mm_slli_si128(x, 4) : _mm_slli_si128(x, 8);
    };
    if constexpr (O::kReflected) {
        if (n <= 8) {
            // v * x^(128-8n-R): v is below 2^(8n) when 8n >= R, else below
            // 2^R; either way one word moved by a whole quadword or by R = 32
            // bits, and a shift inside it.
            const uint64_t v = short_word_le(src, n) ^ reg;
            if (R == 64) {
                if (n == 8) return _mm_cvtsi64_si128(int64_t(v));
                return _mm_set_epi64x(int64_t(v >> (8 * n)), int64_t(v << (64 - 8 * n)));
            }
            return n >= 4 ? up_by_bytes(v << (64 - 8 * n), 4) : up_by_bytes(v << (32 - 8 * n), 8);
        }
        // Quadword 0: the first bytes with the register on them, moved up by
        // 16 - n bytes (the bytes that move out are in quadword 1); quadword
        // 1: the last 8 bytes, with the register's bytes that lie among them.
        const uint64_t lo = (load_le64(src) ^ reg) << (8 * (16 - n));
        const uint64_t hi = load_le64(src + n - 8) ^ (n < 16 ? reg >> (8 * (n - 8)) : 0);
        return times_x_r(_mm_set_epi64x(int64_t(hi), int64_t(lo)), k, _mm_setzero_si128());
    } else {
        if (n <= 8) {
            const uint64_t w = short_word(src, n, m);
            // 8n >= R: (M + I' * x^(8n-R)) * x^R, one word moved up.
            if (8 * n >= R) return up_by_bytes(w ^ (reg << (8 * n - R)), R / 8);
            if (R == 32) return _mm_cvtsi64_si128(int64_t(w << 32 ^ reg << (8 * n)));
            return _mm_set_epi64x(int64_t(w ^ reg >> (64 - 8 * n)), int64_t(reg << (8 * n)));
        }
        v128 a = short_message(src, n, m);
        if (reg != 0) a = _mm_xor_si128(a, top_bytes_down(initial_block<O, R>(reg), ptrdiff_t(n)));
        return times_x_r(a, k, _mm_setzero_si128());
    }
}

}  // namespace qal::fold::inline QAL_ISA

#endif  // QAL_FRAME_ENGINE_HPP
