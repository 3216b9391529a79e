// SPDX-License-Identifier: MIT
// The bodies of the generic CRC's wide instances (generic/entries.hpp), one
// template over the width, instantiated by the unit of each width.
#ifndef QAL_GENERIC_BODIES_HPP
#define QAL_GENERIC_BODIES_HPP

#include "frame/vector.hpp"
#include "generic/entries.hpp"
#include "generic/kernels.hpp"

namespace qal::generic::inline QAL_ISA {

// The registers of a width: AccBuiltin for a built-in polynomial from
// AccBuiltin * kBytes bytes on, AccShort below (fewer registers fill
// sooner), AccRecord for a caller's record.  512-bit: four from 256 bytes,
// two below and always two for a record (a record reaches 8 blocks, and two
// registers of four lanes merge in one level); 256-bit: four.
template <cpu::FoldWidth W>
struct Shape;
template <>
struct Shape<cpu::FoldWidth::x256> {
    static constexpr size_t kAccBuiltin = 4, kAccShort = 4, kAccRecord = 4;
};
template <>
struct Shape<cpu::FoldWidth::x512> {
    static constexpr size_t kAccBuiltin = 4, kAccShort = 2, kAccRecord = 2;
};

// The caller's record, after its checks: out of line, so that the checks'
// way to the bitwise kernel needs no frame for the pass's registers.
template <cpu::FoldWidth W>
[[gnu::noinline]] CrcStatus record_crc(const uint8_t* src, uint32_t init, uint32_t n, uint32_t d,
                                       const CRCOptPoly* rec, uint32_t* crc) {
    using V = typename fold::VectorOf<W>::type;
    fold_long<V, Shape<W>::kAccRecord>(src, init, n, d, RecordConstants(*rec, d), crc);
    return crcOk;
}

// The caller's record: the checks of qalsCRC_8u after the built-in
// polynomials, in its order and with its statuses.  Out of line, so that the
// built-in polynomials' way needs no registers saved for this one's.
template <cpu::FoldWidth W>
[[gnu::noinline]] CrcStatus with_record(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec,
                                        uint32_t init, uint32_t* crc) {
    const int d = gf2::degree(uint64_t(poly));
    if (!gf2::valid_degree(d)) return crcErrPolyDegree;
    if (rec == nullptr) {
        ownCRCBitwise(src, len, uint64_t(poly), init, crc);
        return crcWarnNoOptPoly;
    }
    if (rec->poly != poly) return crcErrBadArg;
    return record_crc<W>(src, init, uint32_t(len), uint32_t(d), rec, crc);
}

// Built-in polynomial I.  One function per polynomial, reached by a jump, so
// that the dispatch before it needs no frame for any pass's registers.
template <cpu::FoldWidth W, int I>
[[gnu::noinline]] CrcStatus builtin(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc) {
    using V = typename fold::VectorOf<W>::type;
    constexpr size_t kAcc = Shape<W>::kAccBuiltin, kAccShort = Shape<W>::kAccShort;
    constexpr const auto& k = kBuiltin<I>;
    const uint32_t n = uint32_t(len);
    if (kAccShort == kAcc || n >= kAcc * V::kBytes) {
        fold_long<V, kAcc>(src, init, n, k.width, k, crc);
    } else {
        fold_long<V, kAccShort>(src, init, n, k.width, k, crc);
    }
    return crcOk;
}

}  // namespace qal::generic::inline QAL_ISA

namespace qal::generic {

template <cpu::FoldWidth W>
CrcStatus Wide<W>::crc(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t* crc) {
    switch (poly) {
        case kBuiltinRecords[0].poly: return builtin<W, 0>(src, len, init, crc);
        case kBuiltinRecords[1].poly: return builtin<W, 1>(src, len, init, crc);
        case kBuiltinRecords[2].poly: return builtin<W, 2>(src, len, init, crc);
        case kBuiltinRecords[3].poly: return builtin<W, 3>(src, len, init, crc);
        case kBuiltinRecords[4].poly: return builtin<W, 4>(src, len, init, crc);
        case kBuiltinRecords[5].poly: return builtin<W, 5>(src, len, init, crc);
        case kBuiltinRecords[6].poly: return builtin<W, 6>(src, len, init, crc);
        default: return with_record<W>(src, len, poly, rec, init, crc);
    }
}

template <cpu::FoldWidth W, int I>
CrcStatus WideBuiltin<W, I>::crc(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc) {
    return builtin<W, I>(src, len, init, crc);
}

}  // namespace qal::generic

#endif  // QAL_GENERIC_BODIES_HPP
