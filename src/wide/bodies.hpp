// SPDX-License-Identifier: MIT
// The bodies of the wide entry points (wide/paths.hpp), one template over the
// register type V and the number of registers Acc, instantiated once by the
// unit of each width.
#ifndef QAL_WIDE_BODIES_HPP
#define QAL_WIDE_BODIES_HPP

#include "frame/constants.hpp"
#include "frame/wide.hpp"
#include "generic/fold_kernel.hpp"
#include "generic/kernels.hpp"
#include "standard/bitfield.hpp"
#include "standard/engine.hpp"

namespace qal::inline QAL_ISA::wide {

// The built-in polynomials' constants, derived at build time, which carry a
// value further than a record's (clmul::PolyConstants::kReach blocks).
template <int I>
inline constexpr clmul::PolyConstants kBuiltin{unsigned(gf2::degree(uint64_t(generic::kBuiltinRecords[I].poly))),
                                               uint64_t(generic::kBuiltinRecords[I].poly)};

// The caller's record, after its checks: out of line, so that the checks'
// way to the bitwise kernel needs no frame for the pass's registers.
template <class V, size_t Acc>
[[gnu::noinline]] CrcStatus record_crc(const uint8_t* src, uint32_t init, uint32_t n, uint32_t d,
                                       const CRCOptPoly* rec, uint32_t* crc) {
    generic::fold_crc_wide<V, Acc>(src, init, n, d, generic::RecordConstants(*rec, d), crc);
    return crcOk;
}

// The caller's record: the checks of qalsCRC_8u after the built-in
// polynomials, in its order and with its statuses.  Out of line, so that the
// built-in polynomials' way needs no registers saved for this one's.
template <class V, size_t Acc>
[[gnu::noinline]] CrcStatus with_record(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec,
                                        uint32_t init, uint32_t* crc) {
    const int d = gf2::degree(uint64_t(poly));
    if (!gf2::valid_degree(d)) return crcErrPolyDegree;
    if (rec == nullptr) {
        ownCRCBitwise(src, len, uint64_t(poly), init, crc);
        return crcWarnNoOptPoly;
    }
    if (rec->poly != poly) return crcErrBadArg;
    return record_crc<V, Acc>(src, init, uint32_t(len), uint32_t(d), rec, crc);
}

// Built-in polynomial I: Acc registers once the whole blocks fill them,
// AccShort below (fewer registers fill sooner).  One function per
// polynomial, reached by a jump, so that the dispatch before it needs no
// frame for any pass's registers.
template <class V, size_t Acc, size_t AccShort, int I>
[[gnu::noinline]] CrcStatus builtin(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc) {
    constexpr const clmul::PolyConstants& k = kBuiltin<I>;
    const uint32_t n = uint32_t(len);
    if (AccShort == Acc || n >= Acc * V::kBytes) {
        generic::fold_crc_wide<V, Acc>(src, init, n, k.width, k, crc);
    } else {
        generic::fold_crc_wide<V, AccShort>(src, init, n, k.width, k, crc);
    }
    return crcOk;
}

// qalsCRC_8u over len >= wide_paths::kGenericFrom bytes, after its pointer
// and length checks: AccBuiltin registers for a built-in polynomial (by
// value, as qalsCRC_8u serves them), AccRecord for a caller's record.
template <class V, size_t AccRecord, size_t AccBuiltin, size_t AccShort>
[[gnu::always_inline]] inline CrcStatus generic_crc(const uint8_t* src, int32_t len, int64_t poly,
                                                    const CRCOptPoly* rec, uint32_t init, uint32_t* crc) {
    using generic::kBuiltinRecords;
    switch (poly) {
        case kBuiltinRecords[0].poly: return builtin<V, AccBuiltin, AccShort, 0>(src, len, init, crc);
        case kBuiltinRecords[1].poly: return builtin<V, AccBuiltin, AccShort, 1>(src, len, init, crc);
        case kBuiltinRecords[2].poly: return builtin<V, AccBuiltin, AccShort, 2>(src, len, init, crc);
        case kBuiltinRecords[3].poly: return builtin<V, AccBuiltin, AccShort, 3>(src, len, init, crc);
        case kBuiltinRecords[4].poly: return builtin<V, AccBuiltin, AccShort, 4>(src, len, init, crc);
        case kBuiltinRecords[5].poly: return builtin<V, AccBuiltin, AccShort, 5>(src, len, init, crc);
        case kBuiltinRecords[6].poly: return builtin<V, AccBuiltin, AccShort, 6>(src, len, init, crc);
        default: return with_record<V, AccRecord>(src, len, poly, rec, init, crc);
    }
}
static_assert(kBuiltin<0>.width == 16 && kBuiltin<1>.width == 16 && kBuiltin<2>.width == 16 &&
              kBuiltin<3>.width == 24 && kBuiltin<4>.width == 24 && kBuiltin<5>.width == 24 &&
              kBuiltin<6>.width == 32);

// A member over n bytes: Acc registers once its whole blocks fill them,
// AccShort below.
template <const standard::Member& M, class V, size_t Acc, size_t AccShort>
[[gnu::always_inline]] inline v128 member(const uint8_t* src, size_t n, clmul::EdgeMasks m) {
    if (AccShort == Acc || n >= Acc * V::kBytes) return standard::fold_wide<M, V, Acc>(src, n, m);
    return standard::fold_wide<M, V, AccShort>(src, n, m);
}

// The member whose polynomial is Poly.
template <uint64_t Poly>
constexpr const standard::Member& member_of() {
    if constexpr (Poly == standard::kCrc16.poly) return standard::kCrc16;
    else if constexpr (Poly == standard::kCrc24a.poly) return standard::kCrc24a;
    else if constexpr (Poly == standard::kCrc24b.poly) return standard::kCrc24b;
    else {
        static_assert(Poly == standard::kCrc24c.poly, "a standard member's polynomial");
        return standard::kCrc24c;
    }
}

// A bit-stream message whose edge bytes lose bits to the masks, from its
// masks to its field: out of line, so that the usual message's way below
// carries neither its code nor its frame.
template <const standard::Member& M, class V, size_t Acc, size_t AccShort>
[[gnu::noinline]] CrcStatus masked_bits(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst,
                                        int32_t dst_bit_offset, int32_t bit_len, size_t n) {
    standard::place<M.width / 8>(dst, dst_bit_offset,
                                 member<M, V, Acc, AccShort>(src, n, standard::edge_masks(src_bit_offset, bit_len)));
    return crcOk;
}

// The bit-stream function over its n = ceil(bitLen / 8) bytes.  A message
// that starts at a byte (offset 0 mod 32) and ends at one (bitLen a multiple
// of 8), the usual one, keeps every bit of its edge bytes: the byte-stream
// pass as it stands, without forming or applying a mask.
template <const standard::Member& M, class V, size_t Acc, size_t AccShort>
[[gnu::always_inline]] inline CrcStatus standard_bits(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst,
                                                      int32_t dst_bit_offset, int32_t bit_len, size_t n) {
    if (((uint32_t(src_bit_offset) % 32) | (uint32_t(bit_len) % 8)) != 0) [[unlikely]] {
        return masked_bits<M, V, Acc, AccShort>(src, src_bit_offset, dst, dst_bit_offset, bit_len, n);
    }
    standard::place<M.width / 8>(dst, dst_bit_offset, member<M, V, Acc, AccShort>(src, n, {}));
    return crcOk;
}

}  // namespace qal::inline QAL_ISA::wide

// The two entries of the member with polynomial P for the width W.
#define QAL_WIDE_MEMBER_ENTRIES(W, P)                                                                                 \
    template CrcStatus standard_bytes_##W<P>(const uint8_t*, size_t, uint32_t*);                                      \
    template CrcStatus standard_bits_##W<P>(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, size_t);

// The entry points of wide/paths.hpp for the width W (x256 or x512), one
// definition for both units: the register type V, the registers for a
// caller's record, for a built-in polynomial or a member from 256 bytes, and
// for those below 256 bytes.
#define QAL_WIDE_ENTRY_POINTS(W, V, ACC_RECORD, ACC_LONG, ACC_SHORT)                                                  \
    namespace qal::wide_paths {                                                                                      \
    CrcStatus generic_##W(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,        \
                          uint32_t* crc) {                                                                           \
        return wide::generic_crc<V, ACC_RECORD, ACC_LONG, ACC_SHORT>(src, len, poly, rec, init, crc);                \
    }                                                                                                                \
    template <int I>                                                                                                 \
    CrcStatus builtin_##W(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc) {                            \
        return wide::builtin<V, ACC_LONG, ACC_SHORT, I>(src, len, init, crc);                                         \
    }                                                                                                                \
    template CrcStatus builtin_##W<2>(const uint8_t*, int32_t, uint32_t, uint32_t*);                                  \
    template CrcStatus builtin_##W<6>(const uint8_t*, int32_t, uint32_t, uint32_t*);                                  \
    template <uint64_t Poly>                                                                                         \
    CrcStatus standard_bits_##W(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst, int32_t dst_bit_offset,   \
                                int32_t bit_len, size_t n) {                                                         \
        return wide::standard_bits<wide::member_of<Poly>(), V, ACC_LONG, ACC_SHORT>(src, src_bit_offset, dst,         \
                                                                                  dst_bit_offset, bit_len, n);       \
    }                                                                                                                \
    template <uint64_t Poly>                                                                                         \
    CrcStatus standard_bytes_##W(const uint8_t* src, size_t n, uint32_t* crc) {                                      \
        _mm_storeu_si32(crc, wide::member<wide::member_of<Poly>(), V, ACC_LONG, ACC_SHORT>(src, n, {}));             \
        return crcOk;                                                                                                \
    }                                                                                                                \
    QAL_WIDE_MEMBER_ENTRIES(W, QAL_POLY_CRC16)                                                                        \
    QAL_WIDE_MEMBER_ENTRIES(W, QAL_POLY_CRC24A)                                                                       \
    QAL_WIDE_MEMBER_ENTRIES(W, QAL_POLY_CRC24B)                                                                       \
    QAL_WIDE_MEMBER_ENTRIES(W, QAL_POLY_CRC24C)                                                                       \
    }

#endif  // QAL_WIDE_BODIES_HPP
