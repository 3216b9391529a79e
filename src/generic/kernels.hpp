// SPDX-License-Identifier: MIT
// The kernels of the generic CRC.  None of them checks its arguments: the
// exported qalsCRC_8u calls them after its own checks, with len >= 1 and a
// polynomial of degree d in {8, 16, 24, 32}.  For len = 0 each would store
// init mod 2^d.
//
// Each computes (I * x^(8n) + M(x) * x^d) mod P for the n-byte message M
// (first byte most significant, nothing reflected, no final xor) with
// I = init mod 2^d, and stores it with one 32-bit write at its end, bits
// d..31 zero.  Each reads only src[0..len-1] and its constants.
//
// The folding kernels run on the engine of frame/engine.hpp, modulo P' on
// 32-bit residues, with I' = I * x^(32-d) on the top 32 bits of the first
// block: at the end the remainder of A * x^32 is (I' * x^(8n) + M(x) * x^32)
// mod P', the CRC moved up by 32-d bits.
#ifndef QAL_GENERIC_KERNELS_HPP
#define QAL_GENERIC_KERNELS_HPP

#include <cstddef>
#include <cstdint>

#include "frame/engine.hpp"
#include "generic/records.hpp"
#include "qaleh4.h"

namespace qal::generic {

// One bit per step, two bytes per loop pass; finds d in bits 32..0 of poly.
void ownCRCBitwise(const uint8_t* src, int32_t len, uint64_t poly, uint32_t init, uint32_t* crc);

}  // namespace qal::generic

namespace qal::generic::inline QAL_ISA {

// Eight accumulators of one lane (128 bytes a step) from 256 bytes, where
// the steps start with the first 128 bytes and make at least one more; four
// (64 bytes a step) from kFourFrom<K> bytes; one accumulator below.  A
// caller's record takes four from 129 bytes, as the members do: with one up
// to 255 bytes it ran 5-6 % slower at 144-255 bytes.  Built-in constants
// take four from 176: from 129, CRC-32 ran 8 % slower at 144 bytes than with
// one, and from 160, 6 % at 160 bytes (paired on 128-bit registers).
template <class K>
inline constexpr uint32_t kFourFrom = fold::ResidueCarries<K> ? 176 : 129;
inline constexpr uint32_t kEightFrom = 256;

// The CRC of S == A * x^32: the remainder moved down by up and stored
// straight from the vector register.
template <fold::Constants K>
QAL_INLINE void store_crc(fold::v128 s, unsigned up, const K& k, uint32_t* crc) {
    _mm_storeu_si32(crc, fold::crc_down(fold::barrett(s, k), up));
}

// The CRC of n bytes from I' = init << up on the top of the first block
// (iv), on registers of type V: Acc accumulators.  n >= 16 (and at least
// Acc * V::kBytes + 16).
template <class V, size_t Acc, fold::Constants K>
[[gnu::always_inline]] inline void fold_long(const uint8_t* src, fold::v128 iv, size_t n, unsigned up, const K& k,
                                             uint32_t* crc) {
    store_crc(fold::fold_message<V, Acc>(src, n, _mm_set1_epi32(-1), iv, k), up, k, crc);
}

// The CRC of n bytes from init, for a polynomial of degree d.
template <class V, size_t Acc, fold::Constants K>
[[gnu::always_inline]] inline void fold_long(const uint8_t* src, uint32_t init, size_t n, uint32_t d, const K& k,
                                             uint32_t* crc) {
    const unsigned up = (32 - d) & 31;  // 0 for d = 32
    fold_long<V, Acc>(src, fold::initial_block<fold::Msb, 32>(init << up), n, up, k, crc);
}

// The kernel on 128-bit registers, every length.
template <fold::Constants K>
[[gnu::always_inline]] inline void fold_crc(const uint8_t* src, uint32_t init, int32_t len, uint32_t d, const K& k,
                                            uint32_t* crc) {
    const uint32_t n = uint32_t(len);
    const unsigned up = (32 - d) & 31;
    const uint32_t ip = init << up;  // I': bits of init at and above d fall out
    // The medium lengths are laid out as the straight path: for long inputs
    // one more taken branch is lost in the noise, for short ones it is not.
    if (n >= kFourFrom<K>) [[unlikely]] {
        if (n >= kEightFrom) fold_long<fold::V128, 8>(src, fold::initial_block<fold::Msb, 32>(ip), n, up, k, crc);
        else fold_long<fold::V128, 4>(src, fold::initial_block<fold::Msb, 32>(ip), n, up, k, crc);
    } else if (n >= fold::kBlockBytes) [[likely]] {
        // 16-31 bytes as one block and a tail, with no pass around them; the
        // test inside, so that the messages under 16 bytes meet no more.
        if (n < 2 * fold::kBlockBytes) [[unlikely]] {
            store_crc(fold::one_block_x(src, n, fold::initial_block<fold::Msb, 32>(ip), k), up, k, crc);
        } else {
            fold_long<fold::V128, 1>(src, fold::initial_block<fold::Msb, 32>(ip), n, up, k, crc);
        }
    } else if (n == 0) {
        *crc = ip >> up;
    } else {
        store_crc(fold::short_message_x(src, n, ip, k), up, k, crc);
    }
}

// The two kernels, inline: each caller gets the body in place, so that
// built-in constants, constant data of the library, turn into immediates of
// the code, and the exported function reaches each kernel with its own
// constants by a bare jump.  Neither checks its arguments: callers pass
// len >= 1 and a polynomial of degree d in {8, 16, 24, 32}; for len 0 each
// would store init mod 2^d.  Each stores (I * x^(8n) + M(x) * x^d) mod P,
// I = init mod 2^d, with one 32-bit write at its end, and reads only
// src[0..len-1] and its constants.

// Every constant from `rec`, whose poly has degree d.  Reads poly, mu and
// fold[0..16] of the record, nothing else.
[[gnu::always_inline]] inline void ownCRCFoldRecord(const uint8_t* src, uint32_t init, int32_t len, uint32_t d,
                                                    const CRCOptPoly* rec, uint32_t* crc) {
    fold_crc(src, init, len, d, RecordConstants(*rec, d), crc);
}

// P = 0x18BB7 with its constants built in; `rec` is never read (its caller
// passes null) and d serves only the shifts by 32 - d.
[[gnu::always_inline]] inline void ownCRCFold18BB7(const uint8_t* src, uint32_t init, int32_t len, uint32_t d,
                                                   const CRCOptPoly*, uint32_t* crc) {
    fold_crc(src, init, len, d, kBuiltin<kRecord18BB7>, crc);
}

}  // namespace qal::generic::inline QAL_ISA

#endif  // QAL_GENERIC_KERNELS_HPP
