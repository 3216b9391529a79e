// SPDX-License-Identifier: MIT
//
// The implementations a user would otherwise pick, each added to the
// catalogue row it computes: table-driven CRCs (Boost.CRC, a 256-entry
// table) and ISA-L's folding ones.
#include <boost/crc.hpp>
#include <isa-l/crc.h>

#include "bench.hpp"

namespace qal::bench {

namespace {

// The table-driven baseline: one 256-entry table, one byte per step, most
// significant bit first (as a 3GPP stack would write it for CRC24a).
struct TableCrc24 {
    uint32_t t[256];
    explicit constexpr TableCrc24(uint32_t poly) : t{} {
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t r = b << 16;
            for (int k = 0; k < 8; ++k) r = (r & 0x800000) ? ((r << 1) ^ poly) & 0xFFFFFF : (r << 1) & 0xFFFFFF;
            t[b] = r;
        }
    }
    uint32_t operator()(const uint8_t* src, size_t n) const {
        uint32_t r = 0;
        for (size_t i = 0; i < n; ++i) r = ((r << 8) & 0xFFFFFF) ^ t[(r >> 16) ^ src[i]];
        return r;
    }
};
static_assert(kCrcs[kCrc24a].width == 24 && kCrcs[kCrc24a].init == 0);
constexpr TableCrc24 kTable24a(uint32_t(kCrcs[kCrc24a].poly & 0xFFFFFF));
uint32_t table24a(const uint8_t* src, size_t n) { return kTable24a(src, n); }

// Boost.CRC with a row's parameters.
template <size_t I>
uint32_t boost_crc(const uint8_t* src, size_t n) {
    constexpr unsigned W = kCrcs[I].width;
    constexpr uint32_t kMask = W == 32 ? ~uint32_t(0) : (uint32_t(1) << W) - 1;
    boost::crc_optimal<W, uint32_t(kCrcs[I].poly) & kMask, kCrcs[I].init, 0, false, false> c;
    c.process_bytes(src, n);
    return c.checksum();
}

}  // namespace

// ISA-L: crc16_t10dif is 0x18BB7 from a register of 0; crc32_ieee is
// 0x104C11DB7 from the inverse of its argument, the result inverted, so
// inverting it once more gives CRC-32/MPEG-2 (the not costs nothing beside
// the CRC).  Those two pick the widest code the processor runs (on one with
// AVX-512 and VPCLMULQDQ, 512-bit folds): they are the peer of the library's
// own choice of width.  Its shared library also exports the AVX versions
// that fold 128 bits per carry-less multiplication, the peer of the
// library's 128-bit passes.
extern "C" uint16_t crc16_t10dif_02(uint16_t init, const uint8_t* buf, uint64_t len);
extern "C" uint32_t crc32_ieee_02(uint32_t init, const uint8_t* buf, uint64_t len);

namespace {

uint32_t isal_t10dif(const uint8_t* src, size_t n) { return crc16_t10dif(0, src, n); }
uint32_t isal_mpeg2(const uint8_t* src, size_t n) { return ~crc32_ieee(0, src, n); }
uint32_t isal128_t10dif(const uint8_t* src, size_t n) { return crc16_t10dif_02(0, src, n); }
uint32_t isal128_mpeg2(const uint8_t* src, size_t n) { return ~crc32_ieee_02(0, src, n); }

}  // namespace

void add_peers(std::vector<Impl>& v) {
    v.push_back(impl<boost_crc<kCrc24a>>(kCrc24a, "boost", Unit::Bytes));
    v.push_back(impl<table24a>(kCrc24a, "table", Unit::Bytes));
    v.push_back(impl<boost_crc<kFlexRay>>(kFlexRay, "boost", Unit::Bytes));
    v.push_back(impl<isal_t10dif>(kT10dif, "isal", Unit::Bytes));
    v.push_back(impl<isal_mpeg2>(kMpeg2, "isal", Unit::Bytes));
    v.push_back(impl<isal128_t10dif>(kT10dif, "isal 128", Unit::Bytes));
    v.push_back(impl<isal128_mpeg2>(kMpeg2, "isal 128", Unit::Bytes));
}

}  // namespace qal::bench
