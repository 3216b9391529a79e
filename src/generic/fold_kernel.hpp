// The eight-lane folding kernel of the generic CRC, one body for two sources
// of constants: a CRCOptPoly record read at run time (ownCRCFoldRecord) and
// the constants of 0x18BB7 fixed at build time (ownCRCFold18BB7).
//
// The algebra.  Everything runs modulo P' = P * x^(32-d), where the CRC
// appears moved up by 32-d bits; I' = I * x^(32-d) is the initial value moved
// the same way, to the top of a 32-bit word.  After p message bytes have been
// absorbed the 128-bit accumulator A satisfies
//     A == M_p(x) + I' * x^(8p-32)  (mod P'),
// M_p being the polynomial of those bytes.  It starts as the first block with
// I' xored onto its top 32 bits (p = 16), and absorbing the next block B is
//     A' = Fold(A, 1) xor B,   Fold(A, m) == A * x^(128m)  (mod P'),
// where Fold multiplies lo(A) and hi(A) by the pair of constants for m (see
// generic/records.hpp).  Eight lanes, each holding every eighth block, move
// 128 bytes per step with m = 8 and keep eight independent multiply chains in
// flight; merging them carries lane j forward by the 7-j blocks that follow
// it.  At the end A * x^32 mod P' = (I' * x^(8n) + M(x) * x^32) mod P' is the
// CRC moved up by 32-d bits: the final reduction takes A to 64 bits, the
// Barrett step to 32, and one shift brings the CRC down.
//
// Memory.  Every load lies inside src[0..n-1]: whole blocks at offsets p with
// p + 16 <= n, the block ending at n for the tail, and for inputs under 16
// bytes pieces of 8, 4 or 1 bytes that never reach past either end.
#ifndef QAL_GENERIC_FOLD_KERNEL_HPP
#define QAL_GENERIC_FOLD_KERNEL_HPP

#include <cstddef>

#include "frame/clmul.hpp"
#include "generic/records.hpp"

namespace qal::generic {

using namespace clmul;

// Constants read from a record at run time: poly, mu and fold[0..16], each
// fold entry entering a product as fold[i] * x^32.
class RecordConstants {
public:
    explicit RecordConstants(const CRCOptPoly* rec) : rec_(rec) {}
    uint64_t r(int i) const { return rec_->fold[i]; }  // the residue itself
    uint64_t k(int i) const { return r(i) << 32; }     // as it enters a fold
    uint64_t mu() const { return rec_->mu; }
    uint64_t pn(uint32_t d) const { return uint64_t(rec_->poly) << (32 - d); }

private:
    const CRCOptPoly* rec_;
};

// Built-in record 2's values as compile-time constants: no record is read,
// and P' is fixed rather than formed from d.
struct Constants18BB7 {
    static constexpr const CRCOptPoly& rec = kBuiltinRecords[kRecord18BB7];
    static constexpr uint64_t r(int i) { return rec.fold[i]; }
    static constexpr uint64_t k(int i) { return r(i) << 32; }
    static constexpr uint64_t mu() { return rec.mu; }
    static constexpr uint64_t pn(uint32_t) { return 0x18BB70000; }
};
static_assert(Constants18BB7::rec.poly == 0x18BB7 && Constants18BB7::pn(16) == gf2::normalise(0x18BB7, 16));
constexpr bool constants_18bb7_match() {
    constexpr uint32_t fold[17] = {
        0x13680000, 0x2D560000, 0x06DF0000, 0x6EE30000, 0xE7B50000, 0xAD180000,
        0xA4970000, 0x044C0000, 0xE6580000, 0xF7F90000, 0x80A60000, 0x1E160000,
        0x713C0000, 0xCEAE0000, 0xBFD60000, 0x9D9D0000, 0x7CF50000,
    };
    for (int i = 0; i < 17; ++i) {
        if (Constants18BB7::k(i) != uint64_t(fold[i]) << 32) return false;
    }
    return Constants18BB7::mu() == 0x1F65A57F8;
}
static_assert(constants_18bb7_match());

// Fold(A, m): A carried 16m bytes along the message.
template <class K>
inline v128 multiplier_for(const K& k, int m) {
    return multiplier(k.k(2 * m - 1), k.k(2 * m));
}

// Fold(A, m) once, for the merge: each residue in a register of its own, so
// that built-in constants can be taken straight from memory by the multiply
// rather than held in registers, of which the merge has too few.
template <class K>
inline v128 carry(v128 a, const K& k, int m) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.k(2 * m - 1))), 0x00),
                         _mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.k(2 * m))), 0x01));
}

inline v128 fold_in(v128 a, v128 k, const uint8_t* p, v128 rev) {
    return fold_onto(a, k, load_block(p, rev));
}

// n >= 256: eight lanes over the first 128 * floor(n/128) bytes, merged into
// one accumulator.  `first` is the block at 0 with I' already on its top.
template <class K>
[[gnu::always_inline]] inline v128 eight_lanes(const uint8_t* src, uint32_t n, v128 first, const K& k, v128 rev) {
    const v128 k8 = multiplier_for(k, 8);
    v128 l0 = first;
    v128 l1 = load_block(src + 16, rev);
    v128 l2 = load_block(src + 32, rev);
    v128 l3 = load_block(src + 48, rev);
    v128 l4 = load_block(src + 64, rev);
    v128 l5 = load_block(src + 80, rev);
    v128 l6 = load_block(src + 96, rev);
    v128 l7 = load_block(src + 112, rev);
    const uint32_t end = n & ~127u;
    stream<128>(src + 128, src + end, [&](const uint8_t* p) __attribute__((always_inline)) {
        l0 = fold_in(l0, k8, p, rev);
        l1 = fold_in(l1, k8, p + 16, rev);
        l2 = fold_in(l2, k8, p + 32, rev);
        l3 = fold_in(l3, k8, p + 48, rev);
        l4 = fold_in(l4, k8, p + 64, rev);
        l5 = fold_in(l5, k8, p + 80, rev);
        l6 = fold_in(l6, k8, p + 96, rev);
        l7 = fold_in(l7, k8, p + 112, rev);
    });
    // Lane j stands for blocks that 7 - j newer blocks follow: independent
    // folds, xored together.  One running sum keeps few registers live (a
    // tree of xors would spill); the folds, not the xors, bound the speed.
    v128 a = _mm_xor_si128(l7, carry(l6, k, 1));
    a = _mm_xor_si128(a, carry(l5, k, 2));
    a = _mm_xor_si128(a, carry(l4, k, 3));
    a = _mm_xor_si128(a, carry(l3, k, 4));
    a = _mm_xor_si128(a, carry(l2, k, 5));
    a = _mm_xor_si128(a, carry(l1, k, 6));
    return _mm_xor_si128(a, carry(l0, k, 7));
}

// The n-byte message at src (1 <= n <= 15) as one polynomial at the bottom of
// a 128-bit value: src[0] in bits 8n-1..8n-8, src[n-1] in bits 7..0, zero
// above.  Every load lies inside src[0..n-1]: a length that is not a single
// load is put together from two overlapping loads, one from the start and one
// ending at the last byte.  Where two loads overlap they hold the same bytes
// at the same positions, so an OR joins them; from 9 bytes on the two go to
// different quadwords and the first is shifted down to drop the overlap.
inline v128 short_message(const uint8_t* src, uint32_t n) {
    if (n >= 8) {
        const uint64_t lo = load_be64(src + n - 8);                    // src[n-8..n-1]
        const uint64_t hi = n == 8 ? 0 : load_be64(src) >> (8 * (16 - n));  // src[0..n-9]
        return _mm_set_epi64x(int64_t(hi), int64_t(lo));
    }
    if (n >= 4) {
        return _mm_cvtsi64_si128(int64_t(uint64_t(load_be32(src)) << (8 * (n - 4)) | load_be32(src + n - 4)));
    }
    // 1..3 bytes: the first, the middle and the last (some of them the same).
    const uint32_t h = n / 2;
    const uint32_t m = uint32_t(src[0]) << (8 * (n - 1)) | uint32_t(src[h]) << (8 * (n - 1 - h)) | src[n - 1];
    return _mm_cvtsi32_si128(int(m));
}

// Eight blocks from p on, one lane: the pass that the single-lane phase
// makes while 128 or more bytes are left, which happens at most once (only
// for n from 144 to 255; the eight-lane phase leaves fewer than 128 bytes).
inline v128 eight_blocks(v128 a, const uint8_t* p, v128 k1, v128 rev) {
    a = fold_in(a, k1, p, rev);
    a = fold_in(a, k1, p + 16, rev);
    a = fold_in(a, k1, p + 32, rev);
    a = fold_in(a, k1, p + 48, rev);
    a = fold_in(a, k1, p + 64, rev);
    a = fold_in(a, k1, p + 80, rev);
    a = fold_in(a, k1, p + 96, rev);
    return fold_in(a, k1, p + 112, rev);
}

// The tail step over the t = n mod 16 bytes left.  They are taken from the
// block that ends at the end of the input (n >= 16): its first bytes were
// absorbed already and are dropped, and no byte past the end is read.
inline v128 tail(v128 a, const uint8_t* src, uint32_t n, v128 k1, v128 rev) {
    const unsigned t = n & 15;
    return t == 0 ? a : absorb_tail(a, load_block(src + n - 16, rev), t, k1);
}

// The whole blocks from p up to blocks_end (at most seven), one lane.  The
// callers know whether there is at least one, so that the loop tests only at
// its bottom.
inline v128 more_blocks(v128 a, const uint8_t* p, const uint8_t* blocks_end, v128 k1, v128 rev) {
    do {
        a = fold_in(a, k1, p, rev);
        p += 16;
    } while (p != blocks_end);
    return a;
}

// Stores the CRC, R / x^up with R the low 32 bits of r, straight from the
// vector register.
inline void store_crc(uint32_t* crc, v128 r, unsigned up) { _mm_storeu_si32(crc, crc_down(r, up)); }

template <class K>
[[gnu::always_inline]] inline void fold_crc(const uint8_t* src, uint32_t init, int32_t len, uint32_t d, const K& k,
                                            uint32_t* crc) {
    const uint32_t n = uint32_t(len);
    const unsigned up = (32 - d) & 31;  // 0 for d = 32
    const uint32_t ip = init << up;     // I': bits of init at and above d fall out
    const v128 rev = reverse_mask();
    const v128 iv = _mm_set_epi32(int(ip), 0, 0, 0);  // I' * x^96
    const v128 k1 = multiplier_for(k, 1);

    // The medium lengths are laid out as the straight path: for long inputs
    // one more taken branch is lost in the noise, for short ones it is not.
    v128 a;
    if (n >= 256) [[unlikely]] {
        a = eight_lanes(src, n, _mm_xor_si128(load_block(src, rev), iv), k, rev);
        const uint8_t* const p = src + (n & ~127u);
        const uint8_t* const blocks_end = src + (n & ~15u);
        if (p != blocks_end) a = more_blocks(a, p, blocks_end, k1, rev);
        a = tail(a, src, n, k1, rev);
    } else if (n >= 32) [[likely]] {
        // At least one whole block follows the first.
        a = _mm_xor_si128(load_block(src, rev), iv);
        const uint8_t* p = src + 16;
        const uint8_t* const blocks_end = src + (n & ~15u);
        if (n >= 144) [[unlikely]] {
            a = eight_blocks(a, p, k1, rev);
            p += 128;
            if (p != blocks_end) a = more_blocks(a, p, blocks_end, k1, rev);
        } else {
            a = more_blocks(a, p, blocks_end, k1, rev);
        }
        a = tail(a, src, n, k1, rev);
    } else if (n == 0) {
        *crc = ip >> up;
        return;
    } else if (n == 16) {
        a = _mm_xor_si128(load_block(src, rev), iv);
    } else if (n > 16) {
        a = tail(_mm_xor_si128(load_block(src, rev), iv), src, n, k1, rev);
    } else {
        // 1..15 bytes: the message M, zero-padded to a whole block, is
        // assembled in a register rather than in a buffer in memory: a
        // 16-byte load of a buffer just written in pieces would wait for the
        // pieces to reach the cache, longer than the rest of the call.
        const v128 m = short_message(src, n);
        if (n < 4) {
            // M * x^32 + I' * x^(8n) fits 64 bits and needs no reduction
            // before Barrett.
            const uint64_t w = uint64_t(uint32_t(_mm_cvtsi128_si32(m))) << 32 ^ uint64_t(ip) << (8 * n);
            store_crc(crc, barrett(_mm_cvtsi64_si128(int64_t(w)), multiplier(k.mu(), k.pn(d))), up);
            return;
        }
        a = _mm_xor_si128(m, top_bytes(iv, n));  // M + I' * x^(8n-32)
    }
    // The final reduction to W and the Barrett step, shared with the
    // standard engine.  It takes fold[1] = x^96 mod P' and fold[0] = x^64
    // mod P' as they stand rather than times x^32: the products are then W
    // itself instead of U = W * x^32, which saves the two shifts that take U
    // apart and put W back together.
    store_crc(crc, remainder(a, multiplier(k.r(1), k.r(0)), multiplier(k.mu(), k.pn(d))), up);
}

}  // namespace qal::generic

// The two kernels, inline: each caller gets the body in place, so that a
// built-in record, constant data of the library, turns into immediates of the
// code, and the exported function reaches each kernel with its own constants
// by a bare jump.  Neither checks its arguments: callers pass len >= 1 and a
// polynomial of degree d in {8, 16, 24, 32}; for len 0 each would store
// init mod 2^d.  Each stores (I * x^(8n) + M(x) * x^d) mod P, I = init mod 2^d,
// with one 32-bit write at its end, and reads only src[0..len-1] and its
// constants.

// Every constant from `rec`, whose poly has degree d.  Reads poly, mu and
// fold[0..16] of the record, nothing else.
[[gnu::always_inline]] inline void ownCRCFoldRecord(const uint8_t* src, uint32_t init, int32_t len, uint32_t d,
                                                    const CRCOptPoly* rec, uint32_t* crc) {
    qal::generic::fold_crc(src, init, len, d, qal::generic::RecordConstants(rec), crc);
}

// P = 0x18BB7 with its constants built in; `rec` is never read (its caller
// passes null) and d serves only the shifts by 32 - d.
[[gnu::always_inline]] inline void ownCRCFold18BB7(const uint8_t* src, uint32_t init, int32_t len, uint32_t d,
                                                   const CRCOptPoly*, uint32_t* crc) {
    qal::generic::fold_crc(src, init, len, d, qal::generic::Constants18BB7{}, crc);
}

#endif  // QAL_GENERIC_FOLD_KERNEL_HPP
