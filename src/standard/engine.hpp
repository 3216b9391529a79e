// SPDX-License-Identifier: MIT
// The paths of the four standard members, each instantiated per member: the
// bitwise routine, the short path of the bit-stream functions, and the
// folding path on the engine of frame/engine.hpp.
//
// The CRC of an n-byte message M is M(x) * x^w mod P; the engine works
// modulo P' on 32-bit residues.  The engine also serves the bit-stream
// functions, whose message is the source with its first and last bytes
// masked (fold::EdgeMasks): the first byte's mask goes onto the block that
// starts the message (its head's or its first whole block), the last byte's
// is applied to the merge's sum (fold_path).
#ifndef QAL_STANDARD_ENGINE_HPP
#define QAL_STANDARD_ENGINE_HPP

#include <cstddef>
#include <cstdint>

#include "frame/engine.hpp"
#include "frame/gf2.hpp"
#include "standard/members.hpp"

namespace qal::standard::inline QAL_ISA {

using fold::v128;

// Lengths at which the paths change.
//
// The folding path runs from 17 bytes, one more than a block: from there the
// message has a whole block after its head, or two whole blocks, so that the
// first byte's mask falls on the block that starts the message and the last
// byte is in the newest block of the pass.  Below it the byte-stream
// functions take the bitwise path without asking the gate.
inline constexpr size_t kFoldFrom = fold::kBlockBytes + 1;
// A message of at most one block is a polynomial below x^128: the bit-stream
// functions' short path takes it as it stands, with no fold.
inline constexpr size_t kShortMax = fold::kBlockBytes;
// Four accumulators of one lane from 129 bytes, more than eight blocks; one
// below.
inline constexpr size_t kFourFrom = 129;

// Bitwise path over n >= 1 bytes, the first ANDed with m.keep_first() and
// the last with m.keep_last() (both on the same byte when n is 1).  One bit per
// step, eight steps per byte.
template <const Member& M>
inline uint32_t bitwise(const uint8_t* src, size_t n, fold::EdgeMasks m = {}) {
    const uint64_t p = M.poly();
    if (n == 1) return gf2::bitwise_byte(0, uint8_t(src[0] & m.keep_first() & m.keep_last()), M.width, p);
    uint32_t r = gf2::bitwise_byte(0, uint8_t(src[0] & m.keep_first()), M.width, p);
    for (size_t i = 1; i + 1 < n; ++i) r = gf2::bitwise_byte(r, src[i], M.width, p);
    return gf2::bitwise_byte(r, uint8_t(src[n - 1] & m.keep_last()), M.width, p);
}

// S == A * x^32 -> the w-bit CRC in the low 32 bits of the register (the bits
// above are not cleared), where the byte-stream functions store it from and
// the bit-stream functions place it.
template <const Member& M>
inline v128 crc_in_register(v128 s) {
    return fold::crc_down(fold::barrett(s, M), M.up());
}

// Short path over 1 <= n <= 16 bytes, the bit-stream functions' common call:
// the message, assembled in a register, is the polynomial itself.  Each
// length gets its own straight-line loader: the switch makes n a constant in
// every case.
template <const Member& M>
[[gnu::always_inline]] inline v128 short_crc(const uint8_t* src, size_t n, fold::EdgeMasks m) {
    v128 s;
    switch (n) {
        case 1: s = fold::short_message_x(src, 1, 0, M, m); break;
        case 2: s = fold::short_message_x(src, 2, 0, M, m); break;
        case 3: s = fold::short_message_x(src, 3, 0, M, m); break;
        case 4: s = fold::short_message_x(src, 4, 0, M, m); break;
        case 5: s = fold::short_message_x(src, 5, 0, M, m); break;
        case 6: s = fold::short_message_x(src, 6, 0, M, m); break;
        case 7: s = fold::short_message_x(src, 7, 0, M, m); break;
        case 8: s = fold::short_message_x(src, 8, 0, M, m); break;
        case 9: s = fold::short_message_x(src, 9, 0, M, m); break;
        case 10: s = fold::short_message_x(src, 10, 0, M, m); break;
        case 11: s = fold::short_message_x(src, 11, 0, M, m); break;
        case 12: s = fold::short_message_x(src, 12, 0, M, m); break;
        case 13: s = fold::short_message_x(src, 13, 0, M, m); break;
        case 14: s = fold::short_message_x(src, 14, 0, M, m); break;
        case 15: s = fold::short_message_x(src, 15, 0, M, m); break;
        default: s = fold::short_message_x(src, 16, 0, M, m); break;
    }
    return crc_in_register<M>(s);
}

// The folding path over n >= 17 bytes on Acc registers of type V.  The last
// byte's mask: the block that holds the last byte is the last the pass adds,
// without a carry, so that its last byte is bits 7..0 of the message's
// polynomial, and the bits the mask clears are cleared in S times x^32.  For
// the byte-stream functions the masks keep every bit and all of this folds
// away.  The CRC is left as crc_in_register leaves it.
template <const Member& M, class V, size_t Acc>
[[gnu::always_inline]] inline v128 fold_path(const uint8_t* src, size_t n, fold::EdgeMasks m = {}) {
    const v128 s = fold::fold_message<V, Acc>(src, n, fold::first_block_mask(m), _mm_setzero_si128(), M);
    const uint64_t cleared = src[n - 1] & ~m.keep_last() & 0xFF;
    return crc_in_register<M>(_mm_xor_si128(s, _mm_cvtsi64_si128(int64_t(cleared << 32))));
}

// The 128-bit folding path over n >= 17 bytes: four accumulators, 64 bytes a
// step, from kFourFrom bytes, one accumulator below.  (From
// kWideFrom bytes the callers take the wide instances instead, where the
// processor has them.)
template <const Member& M>
[[gnu::always_inline]] inline v128 fold_128(const uint8_t* src, size_t n, fold::EdgeMasks m = {}) {
    if (n >= kFourFrom) return fold_path<M, fold::V128, 4>(src, n, m);
    return fold_path<M, fold::V128, 1>(src, n, m);
}

}  // namespace qal::standard::inline QAL_ISA

#endif  // QAL_STANDARD_ENGINE_HPP
