// SPDX-License-Identifier: MIT
// The 256-bit paths: AVX2 with VPCLMULQDQ, four registers of two lanes, 128
// bytes a step.  Built with -mvpclmulqdq (src/CMakeLists.txt) and nothing
// wider, so that this unit runs on every processor that has VPCLMULQDQ on
// 256-bit registers, with or without AVX-512.
#include "wide/bodies.hpp"
#include "wide/paths.hpp"

#if defined(__AVX512F__)
#  error "the 256-bit paths must not be built with AVX-512"
#endif


namespace qal::wide_paths {

CrcStatus generic_x256(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t* crc) {
    return wide::generic_crc<vec::V256, 4, 4, 4>(src, len, poly, rec, init, crc);
}

uint32_t standard_x256(uint64_t poly, bool masked, const uint8_t* src, size_t n, uint64_t first, uint64_t last) {
    return wide::standard_crc<vec::V256, 4, 4>(poly, masked, src, n, first, last);
}

CrcStatus standard_bytes_x256(uint64_t poly, const uint8_t* src, size_t n, uint32_t* crc) {
    *crc = wide::standard_crc<vec::V256, 4, 4>(poly, false, src, n, ~uint64_t(0), ~uint64_t(0));
    return crcOk;
}

}  // namespace qal::wide_paths
