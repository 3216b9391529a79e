// SPDX-License-Identifier: MIT
// The 512-bit paths: AVX-512F/VL/BW with VPCLMULQDQ, four registers of four
// lanes, 256 bytes a step.  Built with the AVX-512 flags of src/CMakeLists.txt,
// the only unit of the library that is.
#include "wide/bodies.hpp"
#include "wide/paths.hpp"

namespace qal::wide_paths {

CrcStatus generic_x512(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t* crc) {
    return wide::generic_crc<vec::V512, 2, 4, 2>(src, len, poly, rec, init, crc);
}

uint32_t standard_x512(uint64_t poly, bool masked, const uint8_t* src, size_t n, uint64_t first, uint64_t last) {
    return wide::standard_crc<vec::V512, 4, 2>(poly, masked, src, n, first, last);
}

CrcStatus standard_bytes_x512(uint64_t poly, const uint8_t* src, size_t n, uint32_t* crc) {
    *crc = wide::standard_crc<vec::V512, 4, 2>(poly, false, src, n, ~uint64_t(0), ~uint64_t(0));
    return crcOk;
}

}  // namespace qal::wide_paths
