// SPDX-License-Identifier: MIT
// The bodies of the generic CRC's wide instances (generic/entries.hpp), one
// template over the width, instantiated by the unit of each width.
#ifndef QAL_GENERIC_BODIES_HPP
#define QAL_GENERIC_BODIES_HPP

#include "frame/vector.hpp"
#include "generic/entries.hpp"
#include "generic/kernels.hpp"

namespace qal::generic::inline QAL_ISA {

// A caller's record on 512-bit registers takes two: it reaches 8 blocks, and
// two registers of four lanes merge in one level.  Every other pass takes
// the registers' own counts (V::kAcc, V::kAccShort: by_accumulators).
template <class V>
inline constexpr size_t kAccRecord = V::kLanes == 4 ? 2 : V::kAcc;

// The caller's record, after its checks: out of line, so that the checks'
// way to the bitwise kernel needs no frame for the pass's registers.
template <cpu::FoldWidth W>
[[gnu::noinline]] CrcStatus record_crc(const uint8_t* src, uint32_t init, size_t n, uint32_t d,
                                       const CRCOptPoly* rec, uint32_t* crc) {
    using V = typename fold::VectorOf<W>::type;
    fold_long<V, kAccRecord<V>>(src, init, n, d, RecordConstants(*rec, d), crc);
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

}  // namespace qal::generic::inline QAL_ISA

namespace qal::generic {

template <cpu::FoldWidth W>
CrcStatus Wide<W>::crc(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t* crc) {
    switch (poly) {
        case kBuiltinRecords[0].poly: return WideBuiltin<W, 0>::crc(src, len, init, crc);
        case kBuiltinRecords[1].poly: return WideBuiltin<W, 1>::crc(src, len, init, crc);
        case kBuiltinRecords[2].poly: return WideBuiltin<W, 2>::crc(src, len, init, crc);
        case kBuiltinRecords[3].poly: return WideBuiltin<W, 3>::crc(src, len, init, crc);
        case kBuiltinRecords[4].poly: return WideBuiltin<W, 4>::crc(src, len, init, crc);
        case kBuiltinRecords[5].poly: return WideBuiltin<W, 5>::crc(src, len, init, crc);
        case kBuiltinRecords[6].poly: return WideBuiltin<W, 6>::crc(src, len, init, crc);
        default: return with_record<W>(src, len, poly, rec, init, crc);
    }
}

// Built-in polynomial I.  One function per polynomial, reached by a jump (from
// qalsCRC_8u or the switch above), so that the dispatch before it needs no
// frame for any pass's registers.
template <cpu::FoldWidth W, int I>
[[gnu::noinline]] CrcStatus WideBuiltin<W, I>::crc(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc) {
    using V = typename fold::VectorOf<W>::type;
    constexpr const auto& k = kBuiltin<I>;
    const uint32_t n = uint32_t(len);
    fold::by_accumulators<V>(n, [&](auto acc) __attribute__((always_inline)) {
        fold_long<V, acc()>(src, init, n, k.width, k, crc);
    });
    return crcOk;
}

}  // namespace qal::generic

// The instances of the width W, for its unit: the generic CRC's dispatch and
// the two built-in polynomials with entries of their own.
#define QAL_GENERIC_INSTANCES(W)                                                 \
    template struct qal::generic::Wide<W>;                                       \
    template struct qal::generic::WideBuiltin<W, qal::generic::kRecord18BB7>;    \
    template struct qal::generic::WideBuiltin<W, 6>;

#endif  // QAL_GENERIC_BODIES_HPP
