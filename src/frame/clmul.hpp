// Carry-less-multiplication building blocks shared by both folding engines
// (the four-lane engine of the standard members and the eight-lane generic
// kernel).
//
// Values.  A 16-byte block of the message is held as one 128-bit polynomial
// with its first byte in bits 127..120 and its last byte in bits 7..0, so the
// message is read "most significant byte first" and bit i of the register is
// the coefficient of x^i.  hi(A) is bits 127..64, lo(A) bits 63..0.
//
// Folding.  If A stands for a piece of the message that is followed by 8m
// more bytes, its contribution to the CRC is A * x^(8m) modulo P'.  Writing
// A = hi(A) * x^64 + lo(A):
//     A * x^k  ==  hi(A) * (x^(k+64) mod P')  +  lo(A) * (x^k mod P')
// so two 64x64 carry-less products with precomputed residues replace the
// shift by k bits, and the result (at most 127 bits) can be xored onto the
// block that sits k bits further along.  fold_onto() takes the two residues
// in one register: the multiplier of lo(A) in the low quadword, that of hi(A)
// in the high one.
//
// Barrett.  For a W of at most 64 bits and P' of degree 32, the quotient
// floor(W / P') equals ((floor(W / x^32) * mu) / x^32) with
// mu = floor(x^64 / P'), because the discarded low bits cannot carry into the
// quotient in GF(2).  W - q * P' is then the remainder, below 2^32.
#ifndef QAL_FRAME_CLMUL_HPP
#define QAL_FRAME_CLMUL_HPP

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace qal::clmul {

using v128 = __m128i;

// Reverses the 16 bytes of a register: memory order -> polynomial order.
inline v128 reverse_mask() {
    return _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// The block at p, most significant byte first.  Reads exactly p[0..15].
inline v128 load_block(const uint8_t* p, v128 rev) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const v128*>(p)), rev);
}

// Big-endian loads of 2, 4 and 8 bytes: the first byte lands in the top bits,
// which is the polynomial order of the message.  Each reads exactly its bytes.
inline uint64_t load_be64(const uint8_t* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}
inline uint32_t load_be32(const uint8_t* p) {
    uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}
inline uint32_t load_be16(const uint8_t* p) {
    uint16_t v;
    __builtin_memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}

// Runs pass(p) for p = from, from + step, ... up to `to` (step divides the
// distance; step is 64 or 128).  While the cache lines kPrefetchAhead bytes
// ahead of a pass still lie inside [from, to), they are asked for first: from
// memory the hardware's own prefetching alone left some 5 % of the bandwidth
// unused.  No line outside the range is asked for, and a prefetch reads
// nothing and cannot fault.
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

// Two residues as one fold multiplier: k_lo multiplies lo(A), k_hi hi(A).
inline v128 multiplier(uint64_t k_lo, uint64_t k_hi) {
    return _mm_set_epi64x(int64_t(k_hi), int64_t(k_lo));
}

// B xor Fold(A): lo(A) (x) k.lo  xor  hi(A) (x) k.hi  xor  B, the step of
// every folding loop.  B is xored onto the low product before the high one
// joins: the same value as the other order, but when another thread shares
// the core's multiplier (the two products then leave it further apart), the
// loops ran up to 9 % faster this way.
inline v128 fold_onto(v128 a, v128 k, v128 b) {
    const v128 hi = _mm_clmulepi64_si128(a, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), b), hi);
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
// and H * x^128 is one fold with the 16-byte multiplier k16.
inline v128 absorb_tail(v128 a, v128 last, unsigned t, v128 k16) {
    const v128 shl = _mm_shuffle_epi8(a, table_load(kTailShuffle + 16 - t));
    const v128 h = top_bytes(a, t);
    const v128 tail = _mm_and_si128(last, table_load(kLowBytes + 16 - t));
    return fold_onto(h, k16, _mm_xor_si128(shl, tail));
}

// The Barrett step: W (at most 64 bits, in the low quadword of w) -> W mod P'
// (below 2^32), with mu_pn = multiplier(mu, P').  It stays in vector
// registers: each move between them and the integer registers would add to
// the latency of the call's one dependent chain.  The remainder is the low
// 32 bits of the result (the bits above it are not cleared); crc_word takes
// it out, or a caller shifts and stores it straight from the register.
inline v128 barrett(v128 w, v128 mu_pn) {
    const v128 q = _mm_srli_epi64(_mm_clmulepi64_si128(_mm_srli_epi64(w, 32), mu_pn, 0x00), 32);
    return _mm_xor_si128(w, _mm_clmulepi64_si128(q, mu_pn, 0x10));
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

}  // namespace qal::clmul

#endif  // QAL_FRAME_CLMUL_HPP
