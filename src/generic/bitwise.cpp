// SPDX-License-Identifier: MIT
// The bitwise kernel of the generic CRC: the shift register of the CRC's
// definition, one bit per step, for the polynomials that have no record.
#include "frame/gf2.hpp"
#include "generic/kernels.hpp"

namespace qal::generic {

void ownCRCBitwise(const uint8_t* src, int32_t len, uint64_t poly, uint32_t init, uint32_t* crc) {
    using gf2::bitwise_byte;
    // The degree from bits 32..0 alone: bits above 32 are not looked at.
    const unsigned d = unsigned(gf2::degree(poly & 0x1FFFFFFFFu));
    uint32_t r = d == 32 ? init : init & ((1u << d) - 1);
    const size_t n = size_t(len);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        r = bitwise_byte(r, src[i], d, poly);
        r = bitwise_byte(r, src[i + 1], d, poly);
    }
    if (i < n) r = bitwise_byte(r, src[i], d, poly);
    *crc = r;
}

}  // namespace qal::generic
