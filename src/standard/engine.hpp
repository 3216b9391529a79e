// SPDX-License-Identifier: MIT
// The engine of the four standard members: one bitwise routine and one
// four-lane folding engine, both instantiated per member.
//
// The CRC of an n-byte message M is M(x) * x^w mod P; the folding engine
// works modulo P' (frame/clmul.hpp).
//
// Invariant of the folding path: after the first p bytes have been absorbed,
// the 128-bit accumulator A satisfies A == M_p(x) (mod P'), M_p being the
// polynomial of those p bytes.  Absorbing the next block B gives
// M_(p+16) = M_p * x^128 + B, and a fold carries A one block along,
// A * x^128 (mod P'), so A' = Fold(A) ^ B keeps the invariant.  Four lanes,
// each standing for every fourth block, are carried four blocks (512 bits)
// per pass, which keeps four independent multiply chains in flight; merging
// them at the end is the single-lane step again, oldest lane first.
//
// The engine also serves the bit-stream functions, whose message is the
// source with its first and last bytes masked (clmul::EdgeMasks): the masks
// go onto the first block read and onto the block that ends at byte n-1.
// No other block can hold those two bytes.
#ifndef QAL_STANDARD_ENGINE_HPP
#define QAL_STANDARD_ENGINE_HPP

#include <cstddef>
#include <cstdint>

#include "frame/clmul.hpp"
#include "frame/gf2.hpp"
#include "frame/wide.hpp"
#include "standard/members.hpp"
#include "wide/paths.hpp"

namespace qal::inline QAL_ISA::standard {

// Lengths at which the paths change.
//
// The folding path runs from 17 bytes, one more than a block: from there the
// first block and the block that ends at the last byte (the tail step's load,
// at offset n - 16 >= 1) are two different loads, so the two masks of a bit
// string each fall on one of them.  Below it the byte-stream functions take
// the bitwise path without asking the gate.
inline constexpr size_t kFoldFrom = clmul::kBlockBytes + 1;
// A message of at most one block is already a polynomial below x^128: the
// bit-stream functions' short path reduces it as it stands, with no fold.
inline constexpr size_t kShortMax = clmul::kBlockBytes;
// Four lanes from 129 bytes, more than eight blocks.  Up to 175 bytes they
// make no pass: they hold the first four blocks and the merge folds those as
// the single lane would, on a chain no longer than the single lane's; from
// 176 bytes on every pass takes four blocks for one fold of the chain.
inline constexpr size_t kFourLanesFrom = 129;
// The passes leave 48 to 111 bytes, at least three blocks, to the single
// lane and the tail: the block that holds the last byte (masked for a bit
// string) is never read by a pass.
inline constexpr size_t kAfterLanes = 3 * clmul::kBlockBytes;
inline constexpr size_t kPassBytes = kLanes * clmul::kBlockBytes;

// Bitwise path over n >= 1 bytes, the first ANDed with m.keep_first() and
// the last with m.keep_last() (both on the same byte when n is 1).  One bit per
// step, eight steps per byte.
template <const Member& M>
inline uint32_t bitwise(const uint8_t* src, size_t n, clmul::EdgeMasks m = {}) {
    if (n == 1) return gf2::bitwise_byte(0, uint8_t(src[0] & m.keep_first() & m.keep_last()), M.width, M.poly);
    uint32_t r = gf2::bitwise_byte(0, uint8_t(src[0] & m.keep_first()), M.width, M.poly);
    for (size_t i = 1; i + 1 < n; ++i) r = gf2::bitwise_byte(r, src[i], M.width, M.poly);
    return gf2::bitwise_byte(r, uint8_t(src[n - 1] & m.keep_last()), M.width, M.poly);
}

// 128-bit A -> the w-bit CRC in the low 32 bits of the register (the bits
// above are not cleared), where reduce() takes it out and the bit-stream
// functions store it from.
template <const Member& M>
inline clmul::v128 crc_in_register(clmul::v128 a) {
    return clmul::crc_of(a, M, 32 - M.width);
}

template <const Member& M>
inline uint32_t reduce(clmul::v128 a) {
    return clmul::crc_word(crc_in_register<M>(a));
}

// Short path over 1 <= n <= 16 bytes: the message, assembled in a register,
// is the polynomial itself.  Each length gets its own straight-line loader:
// the switch makes n a constant in every case.
template <const Member& M>
inline clmul::v128 short_crc(const uint8_t* src, size_t n, clmul::EdgeMasks m) {
    clmul::v128 a;
    switch (n) {
        case 1: a = clmul::short_message(src, 1, m); break;
        case 2: a = clmul::short_message(src, 2, m); break;
        case 3: a = clmul::short_message(src, 3, m); break;
        case 4: a = clmul::short_message(src, 4, m); break;
        case 5: a = clmul::short_message(src, 5, m); break;
        case 6: a = clmul::short_message(src, 6, m); break;
        case 7: a = clmul::short_message(src, 7, m); break;
        case 8: a = clmul::short_message(src, 8, m); break;
        case 9: a = clmul::short_message(src, 9, m); break;
        case 10: a = clmul::short_message(src, 10, m); break;
        case 11: a = clmul::short_message(src, 11, m); break;
        case 12: a = clmul::short_message(src, 12, m); break;
        case 13: a = clmul::short_message(src, 13, m); break;
        case 14: a = clmul::short_message(src, 14, m); break;
        case 15: a = clmul::short_message(src, 15, m); break;
        default: a = clmul::short_message(src, 16, m); break;
    }
    return crc_in_register<M>(a);
}

// The wide path over n >= wide_paths::kStandardFrom bytes, Acc registers of
// type V (frame/wide.hpp) for the whole blocks.  The first byte's mask goes
// onto the block that starts the message in its register, the head's or the
// first block's.  The last byte's: the block that holds it is the last the
// pass adds, without a carry, so that its last byte is bits 7..0 of the
// message's polynomial, and the bits the mask clears are cleared in S times
// x^32.  For the byte-stream functions the masks keep every bit and all of
// this folds away.  The CRC is left in the low 32 bits of the register (bits
// d..31 zero, those above not cleared), as crc_in_register leaves it, for
// the caller to store.
template <const Member& M, class V, size_t Acc>
[[gnu::always_inline]] inline clmul::v128 fold_wide(const uint8_t* src, size_t n, clmul::EdgeMasks m = {}) {
    using clmul::v128;
    // The bytes before the whole blocks, n mod 16 of them, join the first
    // block as a head (wide::head_onto_blocks), the first byte's mask on
    // them; S == A * x^32 from the merge, and the bits the last-byte mask
    // clears, cleared there times x^32.
    const unsigned t = unsigned(n % clmul::kBlockBytes);
    v128 first_and = clmul::first_block_mask(m);
    v128 first_xor = _mm_setzero_si128();
    if (t != 0) {
        first_xor = wide::head_onto_blocks(src, t, first_and, first_xor, M);
        first_and = _mm_set1_epi32(-1);
    }
    const v128 s = wide::fold_blocks<V, Acc>(src + t, n - t, first_and, first_xor, M);
    const uint64_t cleared = src[n - 1] & ~m.keep_last() & 0xFF;
    return clmul::crc_of_x32(_mm_xor_si128(s, _mm_cvtsi64_si128(int64_t(cleared << 32))), M, 32 - M.width);
}

// Folding path over n >= 17 bytes.  Every load is a whole block inside
// src[0..n-1]: blocks are read at offsets p with p + 16 <= n, and the tail is
// read as the block that ends at n.  (From wide_paths::kStandardFrom bytes
// the callers jump to the wide entries instead, where the processor has
// them.)
template <const Member& M>
inline uint32_t fold(const uint8_t* src, size_t n, clmul::EdgeMasks m = {}) {
    using clmul::v128;
    const v128 rev = clmul::reverse_mask();
    const v128 k1 = clmul::carry_by(M, 1);
    const v128 last = clmul::last_block_mask(m);

    v128 a = _mm_and_si128(clmul::load_block(src, rev), clmul::first_block_mask(m));
    size_t p = clmul::kBlockBytes;

    if (n >= kFourLanesFrom) {
        v128 lane[kLanes];
        const size_t end = kPassBytes * ((n - kAfterLanes) / kPassBytes);
        clmul::fold_lanes(lane, src, src + end, a, clmul::carry_by(M, kLanes), rev);
        p = end;
        a = clmul::fold_onto(lane[0], k1, lane[1]);
        a = clmul::fold_onto(a, k1, lane[2]);
        a = clmul::fold_onto(a, k1, lane[3]);
    }

    const size_t t = n % clmul::kBlockBytes;
    // With no tail, the last whole block holds byte n-1 and is taken apart
    // from the loop so that it gets the last-byte mask (n >= 32 here, so it is
    // never the first block).
    const size_t loop_end = t != 0 ? n - t : n - clmul::kBlockBytes;
    for (; p < loop_end; p += clmul::kBlockBytes) a = clmul::fold_onto(a, k1, clmul::load_block(src + p, rev));

    if (t == 0) {
        a = clmul::fold_onto(a, k1, _mm_and_si128(clmul::load_block(src + p, rev), last));
    } else {
        // n >= 17, so the block ending at n starts at offset 1 or later and
        // never covers the first byte.
        const v128 tail_block = clmul::load_block(src + n - clmul::kBlockBytes, rev);
        a = clmul::absorb_tail(a, _mm_and_si128(tail_block, last), unsigned(t), k1);
    }
    return reduce<M>(a);
}

}  // namespace qal::standard

#endif  // QAL_STANDARD_ENGINE_HPP
