// SPDX-License-Identifier: MIT
// The eight-lane folding kernel of the generic CRC, one body for two sources
// of constants: a CRCOptPoly record read at run time (ownCRCFoldRecord) and
// the constants of 0x18BB7 fixed at build time (ownCRCFold18BB7).
//
// The algebra.  Everything runs modulo P' (frame/clmul.hpp); I' = I * x^(32-d)
// is the initial value moved up as the CRC is, to the top of a 32-bit word.
// After p message bytes have been absorbed the 128-bit accumulator A satisfies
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
#include "frame/wide.hpp"
#include "generic/records.hpp"

namespace qal::inline QAL_ISA::generic {

// Lengths at which the kernel's paths change.
//
// Eight lanes from 256 bytes: the lanes start with the first 128 bytes and
// make at least one pass over the next 128.
inline constexpr uint32_t kEightLanesFrom = 256;
inline constexpr uint32_t kLanes = 8;
inline constexpr uint32_t kPassBytes = kLanes * clmul::kBlockBytes;
static_assert((kPassBytes & (kPassBytes - 1)) == 0, "n & ~(kPassBytes - 1) rounds down to whole passes");
// From 32 bytes at least one whole block follows the first: the single lane.
inline constexpr uint32_t kOneLaneFrom = 2 * clmul::kBlockBytes;
// The single lane folds eight blocks in one pass while 128 or more bytes are
// left after the first block, which happens (once) only from 144 bytes to
// 255: the eight-lane phase leaves fewer than 128.
inline constexpr uint32_t kEightBlocksFrom = clmul::kBlockBytes + kPassBytes;
// Under 4 bytes, W = M * x^32 + I' * x^(8n) is below x^56: the Barrett step
// takes it as it stands, without the final reduction.  From 4 bytes on the
// message goes through the final reduction like a block (4 bytes would just
// fit a W as well; 4 to 15 bytes keep one form).
inline constexpr uint32_t kWordBelow = 4;

// The constants of a record, by what they do (frame/clmul.hpp): the record's
// carry constants enter a product times x^32 (fold[2m-1] and fold[2m], that
// is x^(128m-32) and x^(128m+32) mod P', in the top half of the operand), its
// final-reduction constants fold[1] = x^96 and fold[0] = x^64 mod P' as they
// stand.  The final reduction could take them times x^32 as well, but then
// its products would be U = W * x^32 instead of W itself, and two more shifts
// would take U apart and put W back together.
//
// Read from memory for a caller's record; for a built-in record, constant
// data of the library, the compiler puts the values into the code.
class RecordConstants {
public:
    // A record carries a value by m = 1..8 blocks.
    static constexpr int kReach = 8;
    constexpr RecordConstants(const CRCOptPoly& rec, uint32_t d) : rec_(rec), d_(d) {}
    constexpr uint64_t carry_lo(int m) const { return uint64_t(rec_.fold[2 * m - 1]) << 32; }
    constexpr uint64_t carry_hi(int m) const { return uint64_t(rec_.fold[2 * m]) << 32; }
    constexpr uint64_t final_x96() const { return rec_.fold[1]; }
    constexpr uint64_t final_x64() const { return rec_.fold[0]; }
    // The carry by m = 0..7 blocks and x^32 (clmul::TimesX32), as they stand:
    // fold[2m] = x^(128m+32) and fold[2m+1] = x^(128m+96) mod P'; for m = 0
    // x^32 itself.
    constexpr uint64_t carry32_lo(int m) const { return m == 0 ? uint64_t(1) << 32 : rec_.fold[2 * m]; }
    constexpr uint64_t carry32_hi(int m) const { return rec_.fold[2 * m + 1]; }
    // The same pairs for m, m + 1, ... side by side in memory, 32 bits each
    // (for m = 0 the first is fold[0], not x^32): a vector load takes the
    // multipliers of several lanes at once.
    const uint32_t* carry32_pairs(int m) const { return &rec_.fold[2 * m]; }
    constexpr uint64_t barrett_mu() const { return rec_.mu; }
    constexpr uint64_t pn() const { return gf2::normalise(uint64_t(rec_.poly), int(d_)); }
private:
    const CRCOptPoly& rec_;
    uint32_t d_;
};
static_assert(clmul::FoldConstants<RecordConstants>);

// 0x18BB7's constants: built-in record 2 with its degree fixed, so that P' is
// a constant too rather than formed from the kernel's d.  Its values are
// those published for this polynomial.
inline constexpr RecordConstants k18BB7(kBuiltinRecords[kRecord18BB7], 16);
constexpr bool constants_18bb7_match() {
    constexpr uint32_t fold[17] = {
        0x13680000, 0x2D560000, 0x06DF0000, 0x6EE30000, 0xE7B50000, 0xAD180000,
        0xA4970000, 0x044C0000, 0xE6580000, 0xF7F90000, 0x80A60000, 0x1E160000,
        0x713C0000, 0xCEAE0000, 0xBFD60000, 0x9D9D0000, 0x7CF50000,
    };
    for (int m = 1; m <= 8; ++m) {
        if (k18BB7.carry_lo(m) != uint64_t(fold[2 * m - 1]) << 32) return false;
        if (k18BB7.carry_hi(m) != uint64_t(fold[2 * m]) << 32) return false;
    }
    return k18BB7.final_x96() == fold[1] && k18BB7.final_x64() == fold[0] && k18BB7.barrett_mu() == 0x1F65A57F8 &&
           k18BB7.pn() == 0x18BB70000;
}
static_assert(constants_18bb7_match());

// A carried m blocks along, for the merge: each multiplier in a register of
// its own, so that built-in constants can be taken straight from memory by
// the multiply rather than held in registers, of which the merge has too few.
template <class K>
inline clmul::v128 carried(clmul::v128 a, const K& k, int m) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.carry_lo(m))), 0x00),
                         _mm_clmulepi64_si128(a, _mm_cvtsi64_si128(int64_t(k.carry_hi(m))), 0x01));
}

// n >= 256: eight lanes over the first 128 * floor(n/128) bytes, merged into
// one accumulator.  `first` is the block at 0 with I' already on its top.
template <class K>
[[gnu::always_inline]] inline clmul::v128 eight_lanes(const uint8_t* src, uint32_t n, clmul::v128 first, const K& k,
                                                      clmul::v128 rev) {
    clmul::v128 lane[kLanes];
    clmul::fold_lanes(lane, src, src + (n & ~(kPassBytes - 1)), first, clmul::carry_by(k, kLanes), rev);
    // Lane j stands for blocks that 7 - j newer blocks follow: independent
    // folds, xored together.  One running sum keeps few registers live (a
    // tree of xors would spill); the folds, not the xors, bound the speed.
    clmul::v128 a = _mm_xor_si128(lane[7], carried(lane[6], k, 1));
    a = _mm_xor_si128(a, carried(lane[5], k, 2));
    a = _mm_xor_si128(a, carried(lane[4], k, 3));
    a = _mm_xor_si128(a, carried(lane[3], k, 4));
    a = _mm_xor_si128(a, carried(lane[2], k, 5));
    a = _mm_xor_si128(a, carried(lane[1], k, 6));
    return _mm_xor_si128(a, carried(lane[0], k, 7));
}

// Eight blocks from p on, one lane: the single lane's pass while 128 or more
// bytes are left.
inline clmul::v128 eight_blocks(clmul::v128 a, const uint8_t* p, clmul::v128 k1, clmul::v128 rev) {
    clmul::v128 lane[1] = {a};
    clmul::fold_blocks<1, kLanes>(lane, k1, p, rev);
    return lane[0];
}

// The tail step over the t = n mod 16 bytes left.  They are taken from the
// block that ends at the end of the input (n >= 16): its first bytes were
// absorbed already and are dropped, and no byte past the end is read.
inline clmul::v128 tail(clmul::v128 a, const uint8_t* src, uint32_t n, clmul::v128 k1, clmul::v128 rev) {
    const unsigned t = n % clmul::kBlockBytes;
    return t == 0 ? a : clmul::absorb_tail(a, clmul::load_block(src + n - clmul::kBlockBytes, rev), t, k1);
}

// The whole blocks from p up to blocks_end (at most seven), one lane.  The
// callers know whether there is at least one, so that the loop tests only at
// its bottom.
inline clmul::v128 more_blocks(clmul::v128 a, const uint8_t* p, const uint8_t* blocks_end, clmul::v128 k1,
                               clmul::v128 rev) {
    do {
        a = clmul::fold_onto(a, k1, clmul::load_block(p, rev));
        p += clmul::kBlockBytes;
    } while (p != blocks_end);
    return a;
}

// A caller's record carries by residues times x^32, so a carried value does
// not stay below 2^96 and the blocks left after the whole registers cannot
// join the merge's sum (wide::last_blocks_x32).  Where they would be left,
// its pass takes whole 64-byte registers instead: the first blocks mod
// kPeelTo are carried onto the block after them before the pass starts.  A
// 256-bit register holds two blocks, so three peeled blocks where one would
// do: the 256-bit pass then peels one and three, as the 512-bit one does
// (and two), at the cost of two products off the pass's chains.
inline constexpr uint32_t kPeelTo = 4;

// The r blocks from p on (1 <= r < kPeelTo), the first of them xored with
// first_xor, each carried by the blocks up to block r: the first_xor of the
// block at p + 16r.  The products are side by side, off the pass's chains.
// Each block takes its pair as one register (clmul::carry_by), not as two
// as in carried(): for a record, whose pairs are read at run time, that was
// 2-5 % faster over the record's lengths from 144 to 1023 bytes.
template <class K>
[[gnu::always_inline]] inline clmul::v128 peel_blocks(const uint8_t* p, uint32_t r, clmul::v128 first_xor,
                                                      const K& k) {
    const clmul::v128 rev = clmul::reverse_mask();
    clmul::v128 sum = clmul::fold_onto(_mm_xor_si128(clmul::load_block(p, rev), first_xor),
                                       clmul::carry_by(k, int(r)), _mm_setzero_si128());
    for (uint32_t j = 1; j < r; ++j) {
        sum = clmul::fold_onto(clmul::load_block(p + clmul::kBlockBytes * j, rev), clmul::carry_by(k, int(r - j)),
                               sum);
    }
    return sum;
}

// The wide path over n >= wide_paths::kGenericFrom bytes: Acc registers of
// type V (frame/wide.hpp) for the whole blocks, and the merge's sum straight
// to the Barrett step (wide::fold_blocks).  The bytes before the whole blocks
// (n mod 16 of them) join the first block as a head (wide::head_onto_blocks);
// a record's first blocks mod kPeelTo join the block after them
// (peel_blocks).
template <class V, size_t Acc, class K>
[[gnu::always_inline]] inline void fold_crc_wide(const uint8_t* src, uint32_t init, uint32_t n, uint32_t d,
                                                 const K& k, uint32_t* crc) {
    using clmul::v128;
    static_assert(kPeelTo * clmul::kBlockBytes % V::kBytes == 0, "the peeled pass takes whole registers");
    const unsigned up = (32 - d) & 31;
    const v128 iv = _mm_set_epi32(int(init << up), 0, 0, 0);
    const unsigned t = n % clmul::kBlockBytes;
    const v128 ones = _mm_set1_epi32(-1);
    v128 first_xor = t == 0 ? iv : wide::head_onto_blocks(src, t, ones, iv, k);
    const uint8_t* p = src + t;
    uint32_t len = n - t;
    if constexpr (!clmul::ResidueCarries<K>) {
        // n >= 128: at least eight blocks, and at least eight left.
        if (len % V::kBytes != 0) {
            const uint32_t r = len / clmul::kBlockBytes % kPeelTo;
            first_xor = peel_blocks(p, r, first_xor, k);
            p += clmul::kBlockBytes * r;
            len -= clmul::kBlockBytes * r;
        }
    }
    const v128 s = wide::fold_blocks<V, Acc>(p, len, ones, first_xor, k);
    _mm_storeu_si32(crc, clmul::crc_of_x32(s, k, up));
}

template <class K>
[[gnu::always_inline]] inline void fold_crc(const uint8_t* src, uint32_t init, int32_t len, uint32_t d, const K& k,
                                            uint32_t* crc) {
    using clmul::v128;
    const uint32_t n = uint32_t(len);
    const unsigned up = (32 - d) & 31;  // 0 for d = 32
    const uint32_t ip = init << up;     // I': bits of init at and above d fall out
    const v128 rev = clmul::reverse_mask();
    const v128 iv = _mm_set_epi32(int(ip), 0, 0, 0);  // I' * x^96
    const v128 k1 = clmul::carry_by(k, 1);

    // The medium lengths are laid out as the straight path: for long inputs
    // one more taken branch is lost in the noise, for short ones it is not.
    v128 a;
    if (n >= kEightLanesFrom) [[unlikely]] {
        a = eight_lanes(src, n, _mm_xor_si128(clmul::load_block(src, rev), iv), k, rev);
        const uint8_t* const p = src + (n & ~(kPassBytes - 1));
        const uint8_t* const blocks_end = src + (n & ~(clmul::kBlockBytes - 1));
        if (p != blocks_end) a = more_blocks(a, p, blocks_end, k1, rev);
        a = tail(a, src, n, k1, rev);
    } else if (n >= kOneLaneFrom) [[likely]] {
        a = _mm_xor_si128(clmul::load_block(src, rev), iv);
        const uint8_t* p = src + clmul::kBlockBytes;
        const uint8_t* const blocks_end = src + (n & ~(clmul::kBlockBytes - 1));
        if (n >= kEightBlocksFrom) [[unlikely]] {
            a = eight_blocks(a, p, k1, rev);
            p += kPassBytes;
            if (p != blocks_end) a = more_blocks(a, p, blocks_end, k1, rev);
        } else {
            a = more_blocks(a, p, blocks_end, k1, rev);
        }
        a = tail(a, src, n, k1, rev);
    } else if (n == 0) {
        *crc = ip >> up;
        return;
    } else if (n == clmul::kBlockBytes) {
        a = _mm_xor_si128(clmul::load_block(src, rev), iv);
    } else if (n > clmul::kBlockBytes) {
        a = tail(_mm_xor_si128(clmul::load_block(src, rev), iv), src, n, k1, rev);
    } else {
        // 1..15 bytes: the message M, zero-padded to a whole block, is
        // assembled in a register rather than in a buffer in memory: a
        // 16-byte load of a buffer just written in pieces would wait for the
        // pieces to reach the cache, longer than the rest of the call.
        const v128 m = clmul::short_message(src, n);
        if (n < kWordBelow) {
            // M * x^32 + I' * x^(8n), straight into the Barrett step.
            const uint64_t w = uint64_t(_mm_cvtsi128_si64(m)) << 32 ^ uint64_t(ip) << (8 * n);
            const v128 r = clmul::barrett(_mm_cvtsi64_si128(int64_t(w)), clmul::barrett_by(k));
            _mm_storeu_si32(crc, clmul::crc_down(r, up));
            return;
        }
        a = _mm_xor_si128(m, clmul::top_bytes(iv, n));  // M + I' * x^(8n-32)
    }
    // The final reduction to W, the Barrett step and the move down to P,
    // shared with the standard engine; the CRC is stored straight from the
    // vector register.
    _mm_storeu_si32(crc, clmul::crc_of(a, k, up));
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
    qal::generic::fold_crc(src, init, len, d, qal::generic::RecordConstants(*rec, d), crc);
}

// P = 0x18BB7 with its constants built in; `rec` is never read (its caller
// passes null) and d serves only the shifts by 32 - d.
[[gnu::always_inline]] inline void ownCRCFold18BB7(const uint8_t* src, uint32_t init, int32_t len, uint32_t d,
                                                   const CRCOptPoly*, uint32_t* crc) {
    qal::generic::fold_crc(src, init, len, d, qal::generic::k18BB7, crc);
}

#endif  // QAL_GENERIC_FOLD_KERNEL_HPP
