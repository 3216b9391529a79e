// SPDX-License-Identifier: MIT
//
// Reading the message, for the folding engine.  Every function here reads
// only the bytes it names, so that a message ending at the last readable byte
// of memory is read without a fault: nothing before src, nothing at or after
// src + n.
//
// Polynomial order (the most-significant-bit-first CRCs).  A block of 16
// message bytes is held as one 128-bit polynomial with its first byte in bits
// 127..120 and its last byte in bits 7..0 ("most significant byte first"),
// bit i being the coefficient of x^i.  The big-endian loads below put their
// bytes in the same order.  The reflected CRCs take the bytes as they lie
// (the little-endian loads); frame/engine.hpp says how the two relate.
#ifndef QAL_FRAME_LOAD_HPP
#define QAL_FRAME_LOAD_HPP

#include <bit>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "frame/isa.hpp"

namespace qal::fold::inline QAL_ISA {

using v128 = __m128i;

// The bytes of one block, the unit of every fold.
inline constexpr size_t kBlockBytes = 16;

// Reverses the 16 bytes of a register: memory order -> polynomial order.
QAL_INLINE v128 reverse_mask() {
    return _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// The block at p, most significant byte first.  Reads exactly p[0..15].
QAL_INLINE v128 load_block(const uint8_t* p, v128 rev) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const v128*>(p)), rev);
}

// Loads of 4 and 8 bytes.  The big-endian ones put the first byte in the top
// bits, the polynomial order of the message; the little-endian ones in the
// bottom bits.  Each reads exactly its bytes.
QAL_INLINE uint64_t load_le64(const uint8_t* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, 8);
    return v;
}
QAL_INLINE uint32_t load_le32(const uint8_t* p) {
    uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}
QAL_INLINE uint64_t load_be64(const uint8_t* p) { return __builtin_bswap64(load_le64(p)); }
QAL_INLINE uint32_t load_be32(const uint8_t* p) { return __builtin_bswap32(load_le32(p)); }

// What a message keeps of its first and of its last byte.  The bit-stream
// functions clear the bits of the first byte below the source offset and
// those of the last byte at and above bitLen mod 8; every other message keeps
// both bytes whole, and with the defaults, known at compile time, the masks
// fold away and cost nothing.  When the message is one byte, both apply to it.
//
// Each mask is a 64-bit AND mask, all ones but for the bits its byte loses,
// that byte taken in bits 0..7.  Rotated left by 8j it masks a byte that
// lands in bits 8j..8j+7 of a word, and leaves every other byte alone: a
// caller makes the two masks once, and a load applies one with a rotation by
// a constant and an AND.
struct EdgeMasks {
    uint64_t first = ~uint64_t(0);
    uint64_t last = ~uint64_t(0);

    constexpr uint8_t keep_first() const { return uint8_t(first); }
    constexpr uint8_t keep_last() const { return uint8_t(last); }
};

// The first byte's mask as an AND mask of a whole block in polynomial order:
// the first byte of a message is the top byte of the block that starts it.
QAL_INLINE v128 first_block_mask(EdgeMasks m) { return _mm_set_epi64x(int64_t(std::rotl(m.first, 56)), -1); }

// The n-byte message at src, 1 <= n <= 8, as one polynomial at the bottom of a
// 64-bit word: src[0] in bits 8n-1..8n-8, src[n-1] in bits 7..0, zero above,
// the edge masks applied.
//
// A length that is not a single load is put together from two loads of the
// same width, one from the start and one ending at the last byte.  Where the
// two overlap they hold the same bytes at the same polynomial positions, so an
// OR joins them.  Under 4 bytes the pieces are the first, the middle and the
// last byte (some of them the same byte): one form, without a branch.
QAL_INLINE uint64_t short_word(const uint8_t* src, unsigned n, EdgeMasks m = {}) {
    uint64_t x;
    if (n >= 4) {
        x = uint64_t(load_be32(src)) << (8 * (n - 4)) | load_be32(src + n - 4);
    } else {
        const unsigned h = n / 2;
        x = uint64_t(src[0]) << (8 * (n - 1)) | uint64_t(src[h]) << (8 * (n - 1 - h)) | src[n - 1];
    }
    return x & std::rotl(m.first, int(8 * (n - 1))) & m.last;
}

// The same n bytes (1 <= n <= 8) as they lie in memory: src[0] in bits 7..0,
// src[n-1] in bits 8n-1..8n-8, zero above.
QAL_INLINE uint64_t short_word_le(const uint8_t* src, unsigned n) {
    if (n >= 4) return uint64_t(load_le32(src)) | uint64_t(load_le32(src + n - 4)) << (8 * (n - 4));
    const unsigned h = n / 2;
    return uint64_t(src[0]) | uint64_t(src[h]) << (8 * h) | uint64_t(src[n - 1]) << (8 * (n - 1));
}

// The n-byte message at src, 1 <= n <= 16, as one polynomial at the bottom of
// a 128-bit value, in the same layout and with the same masks.  From 8 bytes
// on it is two 8-byte loads, one from the start and one ending at the last
// byte, in different quadwords: the first is shifted down to drop the bytes
// that the second holds (all of them at 8 bytes).
QAL_INLINE v128 short_message(const uint8_t* src, unsigned n, EdgeMasks m = {}) {
    if (n < 8) return _mm_cvtsi64_si128(int64_t(short_word(src, n, m)));
    if (n == kBlockBytes) {
        const v128 keep = _mm_set_epi64x(int64_t(std::rotl(m.first, 56)), int64_t(m.last));
        return _mm_and_si128(load_block(src, reverse_mask()), keep);
    }
    const uint64_t head = load_be64(src) & std::rotl(m.first, 56);  // src[0..7], src[0] on top
    uint64_t lo = load_be64(src + n - 8) & m.last;                  // src[n-8..n-1]
    if (n == 8) lo &= std::rotl(m.first, 56);                       // src[0] is the top byte of lo
    const uint64_t hi = n == 8 ? 0 : head >> (8 * (16 - n));        // src[0..n-9]
    return _mm_set_epi64x(int64_t(hi), int64_t(lo));
}

// Byte-shuffle masks and AND masks, one table read at different offsets, so
// that the shifts and masks of one message's edge share one address:
//   at 16 - t: shift up by t bytes (byte i <- byte i - t, zero below t);
//   at 32 - t: shift down by 16 - t bytes (byte i <- byte i + 16 - t for
//              i < t, zero above), i.e. the top t bytes moved to the bottom;
//   at 80 - t: an AND mask that keeps the low t bytes (0 <= t <= 16);
//   at 48 + t: one that keeps the high t bytes.
// A shuffle index with bit 7 set yields zero.
alignas(64) inline constexpr uint8_t kByteMasks[96] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
};

// The 16 bytes at kByteMasks + base - s: the offset's constant part (base)
// is kept apart from the variable one, so that two offsets of one s (a
// shift and a mask, or two shifts) differ by a constant the compiler folds
// into the load's displacement rather than computing each offset anew.
QAL_INLINE v128 table_at(ptrdiff_t base, ptrdiff_t s) {
    return _mm_loadu_si128(reinterpret_cast<const v128*>(kByteMasks + base - s));
}

// a with its bytes moved up by s bytes (-16 <= s <= 16; down for s < 0),
// zero where nothing moves in.  s is as wide as an address: the table's
// offset is then one subtraction, with no sign extension on the way.
QAL_INLINE v128 shift_bytes(v128 a, ptrdiff_t s) { return _mm_shuffle_epi8(a, table_at(16, s)); }

// The top t bytes of a moved to its bottom, and the low t bytes to its top
// (0 <= t <= 16; zero elsewhere): shift_bytes by t - 16 and by 16 - t, with
// t itself as the variable part of the offset.
QAL_INLINE v128 top_bytes_down(v128 a, ptrdiff_t t) { return _mm_shuffle_epi8(a, table_at(32, t)); }
QAL_INLINE v128 low_bytes_up(v128 a, ptrdiff_t t) { return _mm_shuffle_epi8(a, table_at(0, -t)); }

// a with only its low (high) t bytes, the others zero.
QAL_INLINE v128 keep_low_bytes(v128 a, ptrdiff_t t) { return _mm_and_si128(a, table_at(80, t)); }
QAL_INLINE v128 keep_high_bytes(v128 a, ptrdiff_t t) { return _mm_and_si128(a, table_at(48, -t)); }

}  // namespace qal::fold::inline QAL_ISA

#endif  // QAL_FRAME_LOAD_HPP
