// SPDX-License-Identifier: MIT
// Carry-less-multiplication building blocks shared by both folding engines
// (the four-lane engine of the standard members and the eight-lane generic
// kernel).
//
// Values.  A 16-byte block of the message is one 128-bit polynomial, first
// byte most significant (frame/load.hpp reads it so).  hi(A) is bits 127..64
// of a 128-bit A, lo(A) bits 63..0; (x) is the carry-less product of two
// 64-bit values, ^ is exclusive or.
//
// Modulus (P' normalisation; the one place the library explains it).  Both
// engines compute modulo the normalised polynomial P' = P * x^(32-d) of a CRC
// polynomial P of degree d, a 33-bit value with bit 32 set.  A remainder
// modulo P' is the remainder modulo P moved up by 32-d bits: multiplying the
// whole division by x^(32-d) moves the remainder and changes nothing else.
// So every degree uses the same 32-bit residues, the same reduction and the
// same Barrett step; one shift right by 32-d (crc_down) gives the CRC at the
// very end.  The residues of a 24-bit polynomial end in eight zero bits and
// those of a 16-bit one in sixteen: that is the normalisation, not a
// coincidence of the values.
//
// Folding.  If A stands for a piece of the message that is followed by 8m
// more bytes, its contribution to the CRC is A * x^(8m) modulo P'.  Writing
// A = hi(A) * x^64 + lo(A):
//     A * x^k  ==  lo(A) * x^k  +  hi(A) * x^(k+64)   (mod P')
// so two 64 x 64 carry-less products with precomputed multipliers replace
// the shift by k bits, and the result (at most 127 bits) can be xored onto
// the block that sits k bits further along.
//
// A multiplier can enter a product in two ways, and the engines use both.
// As it stands: x^k mod P', a residue below 2^32 (the standard members'
// constants, and a record's fold[1] and fold[0] in the final reduction).  Or
// times x^32: a record's fold[i] = x^(k-32) mod P' placed in the top half of
// the 64-bit operand, which is congruent to x^k and as wide as the operand
// allows.  Either way the product of a 64-bit half with it stays below 2^128.
//
// The constants of one polynomial, named by what they do.  Each engine takes
// them from a source of its own (standard::Member for a standard member,
// generic::RecordConstants for a record), and every source offers the same
// members, used by the same names in both engines:
//     carry_lo(m), carry_hi(m)   the multipliers of lo(A) and hi(A) that carry
//                                a 128-bit A m blocks (16m bytes) along:
//         lo(A) (x) carry_lo(m)  ^  hi(A) (x) carry_hi(m)  ==  A * x^(128m)  (mod P')
//     final_x96(), final_x64()   x^96 mod P' and x^64 mod P' as they stand, for
//                                the two steps of the final reduction
//     barrett_mu(), pn()         mu = floor(x^64 / P') and P', for the Barrett step
#ifndef QAL_FRAME_CLMUL_HPP
#define QAL_FRAME_CLMUL_HPP

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <utility>

#include "frame/load.hpp"

namespace qal::inline QAL_ISA::clmul {

// K::kReach is the largest m that carry_lo(m) and carry_hi(m) take; every m
// from 1 to it is valid.
template <class K>
concept FoldConstants = requires(const K& k, int m) {
    { K::kReach } -> std::convertible_to<int>;
    { k.carry_lo(m) } -> std::convertible_to<uint64_t>;
    { k.carry_hi(m) } -> std::convertible_to<uint64_t>;
    { k.final_x96() } -> std::convertible_to<uint64_t>;
    { k.final_x64() } -> std::convertible_to<uint64_t>;
    { k.barrett_mu() } -> std::convertible_to<uint64_t>;
    { k.pn() } -> std::convertible_to<uint64_t>;
};

// Two 64-bit multipliers in one register: k_lo for lo(A), k_hi for hi(A).
inline v128 multiplier(uint64_t k_lo, uint64_t k_hi) {
    return _mm_set_epi64x(int64_t(k_hi), int64_t(k_lo));
}

// The fold multiplier that carries a 128-bit value m blocks along.
template <FoldConstants K>
inline v128 carry_by(const K& k, int m) {
    return multiplier(k.carry_lo(m), k.carry_hi(m));
}

// B xor Fold(A): lo(A) (x) k.lo  xor  hi(A) (x) k.hi  xor  B, the step of
// every folding loop.  B is xored onto the low product before the high one
// joins: the same value as the other order, but when another thread shares
// the core's multiplier the two products leave it further apart, and the
// loops then kept pace better this way (the two orders timed against each
// other in one process; no benchmark of the suite isolates it).
inline v128 fold_onto(v128 a, v128 k, v128 b) {
    const v128 hi = _mm_clmulepi64_si128(a, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), b), hi);
}

// Folds the Blocks blocks from p on into Lanes accumulators, block j into
// lane j mod Lanes, each with the multiplier k.  With as many lanes as
// blocks it is one pass of the N-lane phase (N independent multiply chains
// in flight); with one lane it is a pass of the single lane, one chain.
// Written out by the compiler from the index list, in block order.
template <size_t Lanes, size_t Blocks>
[[gnu::always_inline]] inline void fold_blocks(v128 (&lane)[Lanes], v128 k, const uint8_t* p, v128 rev) {
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((lane[J % Lanes] = fold_onto(lane[J % Lanes], k, load_block(p + kBlockBytes * J, rev))), ...);
    }(std::make_index_sequence<Blocks>{});
}

// Runs pass(p) for p = from, from + step, ... up to `to` (step divides the
// distance; step is 64 or 128).  While the cache lines kPrefetchAhead bytes
// ahead of a pass still lie inside [from, to), they are asked for first: from
// memory the hardware's own prefetching alone left some 5 % of the bandwidth
// unused, measured against a peer's 128-bit code over 64 MiB.  No line
// outside the range is asked for, and a prefetch reads nothing and cannot
// fault.
inline constexpr size_t kPrefetchAhead = 1024;
template <size_t Step, class Pass>
[[gnu::always_inline]] inline void stream(const uint8_t* from, const uint8_t* to, Pass pass) {
    static_assert(Step % 64 == 0);
    const uint8_t* p = from;
    for (; size_t(to - p) >= kPrefetchAhead + Step; p += Step) {
        for (size_t line = 0; line < Step; line += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(p + kPrefetchAhead + line), _MM_HINT_NTA);
        }
        pass(p);
    }
    for (; p != to; p += Step) pass(p);
}

// The N-lane phase over [src, end): lane j starts as the block at 16j (lane 0
// as `first`, the block at src as the caller prepared it), and every pass
// carries each lane N blocks along with k and adds the next block of its own,
// so that lane j gathers the blocks j, j + N, j + 2N, ...  end - src is a
// multiple of 16N, at least 16N.  The caller merges the lanes.
template <size_t N>
[[gnu::always_inline]] inline void fold_lanes(v128 (&lane)[N], const uint8_t* src, const uint8_t* end, v128 first,
                                              v128 k, v128 rev) {
    lane[0] = first;
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline)) {
        ((lane[J + 1] = load_block(src + kBlockBytes * (J + 1), rev)), ...);
    }(std::make_index_sequence<N - 1>{});
    stream<kBlockBytes * N>(src + kBlockBytes * N, end, [&](const uint8_t* p) __attribute__((always_inline)) {
        fold_blocks<N, N>(lane, k, p, rev);
    });
}

// Byte-shuffle masks for the tail step, one table read at different offsets:
//   at 16 - t: shift left by t bytes (byte i <- byte i - t, zero below t);
//   at 32 - t: shift right by 16 - t bytes (byte i <- byte i + 16 - t for
//              i < t, zero above), i.e. the top t bytes moved to the bottom.
// A shuffle index with bit 7 set yields zero.
alignas(64) inline constexpr uint8_t kTailShuffle[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
};
// At 16 - t: all-ones in the low t bytes.
alignas(32) inline constexpr uint8_t kLowBytes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

inline v128 table_load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const v128*>(p));
}

// The top t (1..15, or 16) bytes of A moved to the bottom: A / x^(128-8t).
inline v128 top_bytes(v128 a, unsigned t) {
    return _mm_shuffle_epi8(a, table_load(kTailShuffle + 32 - t));
}

// Absorbs the last t (1..15) message bytes into the accumulator A, which
// stands for everything before them.  `last` is the 16-byte block that ends at
// the end of the message (already in polynomial order); its top 16 - t bytes
// were absorbed before and are dropped here.  Reading that block instead of
// the t bytes alone keeps the load inside the buffer even for a message that
// ends at the last readable byte.
//
// With H = the top t bytes of A:
//     A * x^(8t) + T  ==  (A << 8t mod x^128) + T + H * x^128
// and H * x^128 is one fold with the one-block multiplier k1.
inline v128 absorb_tail(v128 a, v128 last, unsigned t, v128 k1) {
    const v128 shl = _mm_shuffle_epi8(a, table_load(kTailShuffle + 16 - t));
    const v128 h = top_bytes(a, t);
    const v128 tail = _mm_and_si128(last, table_load(kLowBytes + 16 - t));
    return fold_onto(h, k1, _mm_xor_si128(shl, tail));
}

// The Barrett step: W (at most 64 bits, in the low quadword of w) -> W mod P'
// (below 2^32), with mu_pn = multiplier(mu, P'), mu = floor(x^64 / P').
//
// Why two products give the quotient q = floor(W / P'), in GF(2)[x], where
// floor() drops the negative powers of a quotient and is linear:
//  1. W = W_hi * x^32 + W_lo with W_lo below x^32.  W_lo is of lower degree
//     than P' and adds nothing to the quotient: q = floor(W_hi * x^32 / P').
//  2. Dividing by P' and then by x^32 is dividing by P' * x^32, so
//     q = floor(floor(W_hi * x^64 / P') / x^32).
//  3. x^64 = mu * P' + r with r below x^32, hence
//     W_hi * x^64 = (W_hi * mu) * P' + W_hi * r, and
//     floor(W_hi * x^64 / P') = W_hi * mu + floor(W_hi * r / P').
//  4. W_hi * r is below x^63, so floor(W_hi * r / P') is below x^31 and the
//     division by x^32 drops it: q = floor(W_hi * mu / x^32).  W_hi * mu is
//     below x^64, one 64-bit product.
//  5. R = W + q * P' is then W mod P', of degree below 32: the bits from 32
//     up cancel.  A third product, q (x) P', gives it.
// The step stays in vector registers: each move between them and the integer
// registers would add to the latency of the call's one dependent chain.  The
// remainder is the low 32 bits of the result; the high quadword is left as it
// was (whatever w held there) and is never read.
inline v128 barrett(v128 w, v128 mu_pn) {
    const v128 q = _mm_srli_epi64(_mm_clmulepi64_si128(_mm_srli_epi64(w, 32), mu_pn, 0x00), 32);
    return _mm_xor_si128(w, _mm_clmulepi64_si128(q, mu_pn, 0x10));
}

template <FoldConstants K>
inline v128 barrett_by(const K& k) {
    return multiplier(k.barrett_mu(), k.pn());
}

inline uint32_t crc_word(v128 r) { return uint32_t(_mm_cvtsi128_si32(r)); }

// R / x^up, R being the low 32 bits of r: the CRC moved back down from P' to
// P (up = 32 - d), in the register, one step less on the call's chain than a
// move to an integer register first.  Bits above the CRC are not cleared.
inline v128 crc_down(v128 r, unsigned up) { return _mm_srl_epi32(r, _mm_cvtsi32_si128(int(up))); }

// 128-bit A -> A * x^32 mod P' (below 2^32, in the low 32 bits), with
// k96_64 = multiplier(x^96 mod P', x^64 mod P') and mu_pn = multiplier(mu, P'):
//   B = hi(A) (x) (x^96 mod P')  xor  lo(A) * x^32    96 bits, == A * x^32
//   W = lo(B)  xor  (B / x^64) (x) (x^64 mod P')      64 bits, == A * x^32
// then the Barrett step on W.  All of it stays in vector registers: this is
// the tail of every call's one dependent chain, and each move to an integer
// register and back would lengthen it.  W is left in the low quadword with
// hi(B) above it, which the Barrett step never reads.
inline v128 remainder(v128 a, v128 k96_64, v128 mu_pn) {
    // lo(A) * x^32: bytes 0..7 of A moved up to bytes 4..11, zero around.
    const v128 lo_up = _mm_shuffle_epi8(a, _mm_setr_epi8(-128, -128, -128, -128, 0, 1, 2, 3, 4, 5, 6, 7, -128, -128,
                                                         -128, -128));
    const v128 b = _mm_xor_si128(_mm_clmulepi64_si128(a, k96_64, 0x01), lo_up);
    const v128 w = _mm_xor_si128(b, _mm_clmulepi64_si128(b, k96_64, 0x11));
    return barrett(w, mu_pn);
}

// 128-bit A, standing for a message as the engines' invariant says, -> its
// CRC of degree d = 32 - up in the low bits of the register (bits above it
// not cleared): the final reduction and the Barrett step with the constants
// of K, then the move from P' down to P.
template <FoldConstants K>
inline v128 crc_of(v128 a, const K& k, unsigned up) {
    return crc_down(remainder(a, multiplier(k.final_x96(), k.final_x64()), barrett_by(k)), up);
}

// Carrying by x^32 more costs the merge of the wide passes nothing: its
// multipliers are residues either way, x^(128m+32) and x^(128m+96) mod P'
// instead of x^(128m) and x^(128m+64), and they apply to the newest lane too
// (m = 0; carry32_lo(0) may be x^32 as it stands).  Its sum is then
// S == A * x^32 below 2^96 (products of 64-bit halves with 32-bit residues)
// rather than the 128-bit A, and the final reduction of A * x^32 is not
// needed: with mu96 = floor(x^96 / P'), the Barrett step takes S as it
// stands.
template <class K>
concept TimesX32 = FoldConstants<K> && requires(const K& k, int m) {
    { k.carry32_lo(m) } -> std::convertible_to<uint64_t>;
    { k.carry32_hi(m) } -> std::convertible_to<uint64_t>;
};

// Constants whose carry multipliers are residues below 2^32 (compile-time
// ones; a record's are residues times x^32): a value below 2^96 carried by
// them stays below 2^96.
template <class K>
concept ResidueCarries = TimesX32<K> && requires(const K& k) {
    { k.barrett_mu96() } -> std::convertible_to<uint64_t>;
};

// The Barrett step on S below 2^96, mu96_pn = multiplier(mu96 less its x^64
// term, P').  As for barrett() above, with x^96 = mu96 * P' + r:
//   q = floor(S / P') = floor(T * mu96 / x^64),  T = floor(S / x^32) (64 bits)
// (T * r is below x^96 and drops out), and T * mu96 = T * x^64 + T (x) mu_lo,
// so q = T ^ (T (x) mu_lo) / x^64.  R = S + q * P' is below 2^32; only the
// low 32 bits of q reach it, and its x^32 term of P' only bits above it.
// Two products one after the other, as in the 64-bit step.
inline v128 barrett96(v128 s, v128 mu96_pn) {
    const v128 t = _mm_srli_si128(s, 4);
    const v128 q = _mm_xor_si128(t, _mm_srli_si128(_mm_clmulepi64_si128(t, mu96_pn, 0x00), 8));
    return _mm_xor_si128(s, _mm_clmulepi64_si128(q, mu96_pn, 0x10));
}

// S == A * x^32 below 2^96 -> the CRC of A as crc_of gives it: the Barrett
// step on S where the constants offer mu96 (compile-time ones), else S
// brought below 2^64 first, W = lo(S) ^ (S / x^64) (x) (x^64 mod P').
template <TimesX32 K>
inline v128 crc_of_x32(v128 s, const K& k, unsigned up) {
    if constexpr (requires { k.barrett_mu96(); }) {
        return crc_down(barrett96(s, multiplier(k.barrett_mu96(), k.pn())), up);
    } else {
        const v128 w = _mm_xor_si128(s, _mm_clmulepi64_si128(s, _mm_cvtsi64_si128(int64_t(k.final_x64())), 0x01));
        return crc_down(barrett(w, barrett_by(k)), up);
    }
}

}  // namespace qal::clmul

#endif  // QAL_FRAME_CLMUL_HPP
