// SPDX-License-Identifier: MIT
// The bitwise kernel of the generic CRC: the shift register of the CRC's
// definition, one bit per step, for the polynomials that have no record.
#include "frame/gf2.hpp"
#include "generic/kernels.hpp"

namespace {

// Degree of a polynomial of degree at most 32: the highest set bit among
// bits 32..0, two bits per step.  Bits above 32 are not looked at.
constexpr unsigned low_degree(uint64_t p) {
    for (unsigned b = 32; b != 0; b -= 2) {
        if ((p >> b) & 1) return b;
        if ((p >> (b - 1)) & 1) return b - 1;
    }
    return 0;
}
static_assert(low_degree(0x104C11DB7) == 32 && low_degree(0x1864CFB) == 24 && low_degree(0x11021) == 16 &&
              low_degree(0x107) == 8 && low_degree(0x1FFFFFFFF) == 32 && low_degree(0x100) == 8);

}  // namespace

void ownCRCBitwise(const uint8_t* src, int32_t len, uint64_t poly, uint32_t init, uint32_t* crc) {
    using qal::gf2::bitwise_byte;
    const unsigned d = low_degree(poly);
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
