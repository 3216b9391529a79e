// SPDX-License-Identifier: MIT
// The bodies of the wide entry points (wide/paths.hpp), one template over the
// register type V and the number of registers Acc, instantiated once by the
// unit of each width.
#ifndef QAL_WIDE_BODIES_HPP
#define QAL_WIDE_BODIES_HPP

#include "frame/wide.hpp"
#include "generic/fold_kernel.hpp"
#include "standard/engine.hpp"

namespace qal::inline QAL_ISA::wide {

template <class V, size_t Acc>
inline void generic_crc(const uint8_t* src, uint32_t init, uint32_t n, uint32_t d, const CRCOptPoly& rec,
                        uint32_t* crc) {
    generic::fold_crc_wide<V, Acc>(src, init, n, d, generic::RecordConstants(rec, d), crc);
}

template <class V, size_t Acc>
inline uint32_t standard_crc(uint64_t poly, bool masked, const uint8_t* src, size_t n, uint64_t first,
                             uint64_t last) {
    using standard::fold_wide;
    const clmul::EdgeMasks m{first, last};
    switch (poly) {
        case standard::kCrc16.poly:
            return masked ? fold_wide<standard::kCrc16, V, Acc, true>(src, n, m)
                          : fold_wide<standard::kCrc16, V, Acc, false>(src, n);
        case standard::kCrc24a.poly:
            return masked ? fold_wide<standard::kCrc24a, V, Acc, true>(src, n, m)
                          : fold_wide<standard::kCrc24a, V, Acc, false>(src, n);
        case standard::kCrc24b.poly:
            return masked ? fold_wide<standard::kCrc24b, V, Acc, true>(src, n, m)
                          : fold_wide<standard::kCrc24b, V, Acc, false>(src, n);
        default:
            return masked ? fold_wide<standard::kCrc24c, V, Acc, true>(src, n, m)
                          : fold_wide<standard::kCrc24c, V, Acc, false>(src, n);
    }
}

}  // namespace qal::inline QAL_ISA::wide

#endif  // QAL_WIDE_BODIES_HPP
