// The engine of the four standard members: one bitwise routine and one
// four-lane folding engine, both instantiated per member.
//
// The CRC of an n-byte message M is M(x) * x^w mod P.  The folding engine
// works modulo P' = P * x^(32-w) instead, where the same residue appears moved
// up by 32-w bits, so that every member uses 32-bit constants and one final
// shift brings the CRC back down.
//
// Invariant of the folding path: after the first p bytes have been absorbed,
// the 128-bit accumulator A satisfies A == M_p(x) (mod P'), M_p being the
// polynomial of those p bytes.  Absorbing the next block B gives
// M_(p+16) = M_p * x^128 + B, and fold(A) == A * x^128 (mod P'), so
// A' = fold(A) ^ B keeps the invariant.  Four lanes, each standing for every
// fourth block, jump 512 bits per step with the x^512/x^576 pair, which keeps
// four independent multiply chains in flight; merging them at the end is the
// single-lane step again, oldest lane first.
//
// The engine also serves the bit-stream functions, whose message is the
// source with its first and last bytes masked: the first block read is ANDed
// with `first` and the block that ends at byte n-1 with `last` (both in
// polynomial order).  No other block can hold those two bytes.
#ifndef QAL_STANDARD_ENGINE_HPP
#define QAL_STANDARD_ENGINE_HPP

#include <cstddef>
#include <cstdint>

#include "frame/clmul.hpp"
#include "frame/gf2.hpp"
#include "standard/members.hpp"

namespace qal::standard {

// Bitwise path over n >= 1 bytes, the first ANDed with m_first and the last
// with m_last (both on the same byte when n is 1).  One bit per step, eight
// steps per byte.
template <const Member& M>
inline uint32_t bitwise(const uint8_t* src, size_t n, uint8_t m_first = 0xFF, uint8_t m_last = 0xFF) {
    if (n == 1) return gf2::bitwise_byte(0, uint8_t(src[0] & m_first & m_last), M.width, M.poly);
    uint32_t r = gf2::bitwise_byte(0, uint8_t(src[0] & m_first), M.width, M.poly);
    for (size_t i = 1; i + 1 < n; ++i) r = gf2::bitwise_byte(r, src[i], M.width, M.poly);
    return gf2::bitwise_byte(r, uint8_t(src[n - 1] & m_last), M.width, M.poly);
}

// 128-bit A -> A * x^32 mod P' -> the w-bit CRC: the shared final reduction
// and Barrett step, then the shift from P' back to P, made in the vector
// register.  The CRC is left in the low 32 bits of the result (the bits above
// are not cleared), where reduce() takes it out and the bit-stream functions
// store it from.
template <const Member& M>
inline clmul::v128 reduce_in_register(clmul::v128 a) {
    using namespace clmul;
    return crc_down(remainder(a, multiplier(M.x96, M.x64), multiplier(M.mu, M.pn)), 32 - M.width);
}

template <const Member& M>
inline uint32_t reduce(clmul::v128 a) {
    return clmul::crc_word(reduce_in_register<M>(a));
}

// The N-byte message at src (1 <= N <= 16) as one polynomial, aligned to the
// bottom of a 128-bit value: src[0] in bits 8N-1..8N-8, src[N-1] in bits
// 7..0, everything above zero.  Its first byte is ANDed with m_first and its
// last with m_last, in the registers that hold them after loading.
//
// Every load lies inside src[0..N-1]: a length that is not a single load is
// put together from two loads of the next smaller power of two, one from the
// start and one ending at the last byte.  Where the two overlap they hold the
// same bytes at the same polynomial positions, so an OR joins them (below 8
// bytes); from 9 to 15 bytes the first load is shifted down to drop the
// overlap instead, because the two halves go to different quadwords.
template <unsigned N>
inline clmul::v128 gather(const uint8_t* src, uint8_t m_first, uint8_t m_last) {
    static_assert(N >= 1 && N <= 16);
    // The bits each mask clears, as 64-bit values ready to be moved into place.
    const uint64_t drop_first = uint8_t(~m_first);
    const uint64_t drop_last = uint8_t(~m_last);
    if constexpr (N == 16) {
        const clmul::v128 keep = _mm_set_epi64x(int64_t(~(drop_first << 56)), int64_t(~drop_last));
        return _mm_and_si128(clmul::load_block(src, clmul::reverse_mask()), keep);
    } else if constexpr (N > 8) {
        const uint64_t head = clmul::load_be64(src) & ~(drop_first << 56);  // src[0..7], src[0] on top
        const uint64_t lo = clmul::load_be64(src + N - 8) & ~drop_last;     // src[N-8..N-1]
        return _mm_set_epi64x(int64_t(head >> (8 * (16 - N))), int64_t(lo));  // keeps src[0..N-9]
    } else {
        uint64_t x;
        if constexpr (N == 8) {
            x = clmul::load_be64(src);
        } else if constexpr (N > 4) {
            x = uint64_t(clmul::load_be32(src)) << (8 * (N - 4)) | clmul::load_be32(src + N - 4);
        } else if constexpr (N == 4) {
            x = clmul::load_be32(src);
        } else if constexpr (N == 3) {
            x = clmul::load_be16(src) << 8 | clmul::load_be16(src + 1);
        } else if constexpr (N == 2) {
            x = clmul::load_be16(src);
        } else {
            x = src[0];
        }
        // For N = 1 both masks fall on the same byte.
        x &= ~(drop_first << (8 * (N - 1))) & ~drop_last;
        return _mm_cvtsi64_si128(int64_t(x));
    }
}

// Short path over 1 <= n <= 16 bytes: the gathered message is the polynomial
// itself, already below x^128, so no fold is needed before the reduction.
template <const Member& M>
inline clmul::v128 short_crc(const uint8_t* src, size_t n, uint8_t m_first, uint8_t m_last) {
    clmul::v128 a;
    switch (n) {
        case 1: a = gather<1>(src, m_first, m_last); break;
        case 2: a = gather<2>(src, m_first, m_last); break;
        case 3: a = gather<3>(src, m_first, m_last); break;
        case 4: a = gather<4>(src, m_first, m_last); break;
        case 5: a = gather<5>(src, m_first, m_last); break;
        case 6: a = gather<6>(src, m_first, m_last); break;
        case 7: a = gather<7>(src, m_first, m_last); break;
        case 8: a = gather<8>(src, m_first, m_last); break;
        case 9: a = gather<9>(src, m_first, m_last); break;
        case 10: a = gather<10>(src, m_first, m_last); break;
        case 11: a = gather<11>(src, m_first, m_last); break;
        case 12: a = gather<12>(src, m_first, m_last); break;
        case 13: a = gather<13>(src, m_first, m_last); break;
        case 14: a = gather<14>(src, m_first, m_last); break;
        case 15: a = gather<15>(src, m_first, m_last); break;
        default: a = gather<16>(src, m_first, m_last); break;
    }
    return reduce_in_register<M>(a);
}

// All-ones AND mask: the byte-stream functions mask nothing.
inline clmul::v128 no_mask() { return _mm_set1_epi32(-1); }

// Folding path over n >= 17 bytes.  Every load is a whole block inside
// src[0..n-1]: blocks are read at offsets p with p + 16 <= n, and the tail is
// read as the block that ends at n.
template <const Member& M>
inline uint32_t fold(const uint8_t* src, size_t n, clmul::v128 first, clmul::v128 last) {
    using namespace clmul;
    const v128 rev = reverse_mask();
    const v128 k16 = multiplier(M.x128, M.x192);

    v128 a = _mm_and_si128(load_block(src, rev), first);
    size_t p = 16;

    if (n >= 129) {
        const v128 k64 = multiplier(M.x512, M.x576);
        v128 l0 = a;
        v128 l1 = load_block(src + 16, rev);
        v128 l2 = load_block(src + 32, rev);
        v128 l3 = load_block(src + 48, rev);
        // Passes run while 64 bytes can be taken and 48 still remain after
        // them: the merge below and the single lane need those last 48..111
        // bytes, so the final block is never read here.
        const size_t end = 64 * ((n - 48) / 64);
        stream<64>(src + 64, src + end, [&](const uint8_t* q) __attribute__((always_inline)) {
            l0 = clmul::fold_onto(l0, k64, load_block(q, rev));
            l1 = clmul::fold_onto(l1, k64, load_block(q + 16, rev));
            l2 = clmul::fold_onto(l2, k64, load_block(q + 32, rev));
            l3 = clmul::fold_onto(l3, k64, load_block(q + 48, rev));
        });
        p = end;
        a = clmul::fold_onto(l0, k16, l1);
        a = clmul::fold_onto(a, k16, l2);
        a = clmul::fold_onto(a, k16, l3);
    }

    const size_t t = n % 16;
    // With no tail, the last whole block holds byte n-1 and is taken apart
    // from the loop so that it gets the last-byte mask (n >= 32 here, so it is
    // never the first block).
    const size_t loop_end = t != 0 ? n - t : n - 16;
    for (; p < loop_end; p += 16) a = clmul::fold_onto(a, k16, load_block(src + p, rev));

    if (t == 0) {
        a = clmul::fold_onto(a, k16, _mm_and_si128(load_block(src + p, rev), last));
    } else {
        // n >= 17, so the block ending at n starts at offset 1 or later and
        // never covers the first byte.
        a = absorb_tail(a, _mm_and_si128(load_block(src + n - 16, rev), last), unsigned(t), k16);
    }
    return reduce<M>(a);
}

}  // namespace qal::standard

#endif  // QAL_STANDARD_ENGINE_HPP
