// SPDX-License-Identifier: MIT
// The bodies of the members' wide instances (standard/entries.hpp), one
// template over the width, instantiated by the unit of each width.
#ifndef QAL_STANDARD_BODIES_HPP
#define QAL_STANDARD_BODIES_HPP

#include "frame/vector.hpp"
#include "standard/bitfield.hpp"
#include "standard/engine.hpp"
#include "standard/entries.hpp"

namespace qal::standard::inline QAL_ISA {

// A member over n >= kWideFrom bytes on width W.
template <const Member& M, cpu::FoldWidth W>
[[gnu::always_inline]] inline v128 fold_wide(const uint8_t* src, size_t n, fold::EdgeMasks m) {
    using V = typename fold::VectorOf<W>::type;
    return fold::by_accumulators<V>(n, [&](auto acc) __attribute__((always_inline)) {
        return fold_path<M, V, acc()>(src, n, m);
    });
}

// The member whose polynomial is Poly.
template <uint64_t Poly>
constexpr const Member& member_of() {
    if constexpr (Poly == kCrc16.poly()) return kCrc16;
    else if constexpr (Poly == kCrc24a.poly()) return kCrc24a;
    else if constexpr (Poly == kCrc24b.poly()) return kCrc24b;
    else {
        static_assert(Poly == kCrc24c.poly(), "a standard member's polynomial");
        return kCrc24c;
    }
}

// A bit-stream message whose edge bytes lose bits to the masks, from its
// masks to its field: out of line, so that the usual message's way below
// carries neither its code nor its frame.
template <const Member& M, cpu::FoldWidth W>
[[gnu::noinline]] CrcStatus masked_bits(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst,
                                        int32_t dst_bit_offset, int32_t bit_len, size_t n) {
    place<M.width / 8>(dst, dst_bit_offset, fold_wide<M, W>(src, n, edge_masks(src_bit_offset, bit_len)));
    return crcOk;
}

}  // namespace qal::standard::inline QAL_ISA

namespace qal::standard {

template <cpu::FoldWidth W, uint64_t Poly>
CrcStatus Wide<W, Poly>::bytes(const uint8_t* src, size_t n, uint32_t* crc) {
    _mm_storeu_si32(crc, fold_wide<member_of<Poly>(), W>(src, n, {}));
    return crcOk;
}

// The bit-stream function over its n = ceil(bitLen / 8) bytes.  A message
// that starts at a byte (offset 0 mod 32) and ends at one (bitLen a multiple
// of 8), the usual one, keeps every bit of its edge bytes: the byte-stream
// pass as it stands, without forming or applying a mask.
template <cpu::FoldWidth W, uint64_t Poly>
CrcStatus Wide<W, Poly>::bits(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst, int32_t dst_bit_offset,
                              int32_t bit_len, size_t n) {
    constexpr const Member& M = member_of<Poly>();
    if (((uint32_t(src_bit_offset) % 32) | (uint32_t(bit_len) % 8)) != 0) [[unlikely]] {
        return masked_bits<M, W>(src, src_bit_offset, dst, dst_bit_offset, bit_len, n);
    }
    place<M.width / 8>(dst, dst_bit_offset, fold_wide<M, W>(src, n, {}));
    return crcOk;
}

}  // namespace qal::standard

// The instances of the width W, for its unit: the four members.
#define QAL_STANDARD_INSTANCES(W)                     \
    template struct qal::standard::Wide<W, QAL_POLY_CRC16>;  \
    template struct qal::standard::Wide<W, QAL_POLY_CRC24A>; \
    template struct qal::standard::Wide<W, QAL_POLY_CRC24B>; \
    template struct qal::standard::Wide<W, QAL_POLY_CRC24C>;

#endif  // QAL_STANDARD_BODIES_HPP
