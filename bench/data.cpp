// SPDX-License-Identifier: MIT
//
// The data every benchmark reads, and the sizes it reads.  Every list of
// sizes lives in this one unit: those made from others (kBitSizes,
// kWideBitSizes) are then initialised after them, an order that across
// units would be unspecified.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bench.hpp"
#include "reference.hpp"

namespace qal::bench {

const uint8_t* data() {
    static const uint8_t* const buf = [] {
        auto* p = static_cast<uint8_t*>(std::aligned_alloc(64, kMaxBytes));
        qal::test::Random rnd(0x5EED);
        for (size_t i = 0; i < kMaxBytes; i += 8) {
            const uint64_t v = rnd.next();
            std::memcpy(p + i, &v, 8);
        }
        return p;
    }();
    return buf;
}

const std::vector<int64_t> kByteSizes = {1,    8,    16,    17,      32,        64,         128,
                                         129,  256,  1024,  4 << 10, 64 << 10,  1 << 20,    64 << 20};
// For the rows with no peer and no member function: their figures differ
// from those of the other rows only by the polynomial.
const std::vector<int64_t> kTableSizes = {1, 16, 17, 64, 256, 1024, 64 << 10, 1 << 20, 64 << 20};
const std::vector<int64_t> kNoRecordTableSizes = {64 << 10};
// The short blocks of control channels (CRC6 over 12 bits, CRC11 over 20,
// CRC24C over 44), a transport block of 8448 bits, and long ones.
const std::vector<int64_t> kFaceSizes = {12, 20, 40, 44, 128, 1024, 8448, int64_t(8) << 10, int64_t(8) << 20,
                                         int64_t(8) << 26};
const std::vector<int64_t> kBitSizes = [] {
    std::vector<int64_t> v = {24, 40, 64, 128, 1024, 8448};
    for (int64_t b : kByteSizes) v.push_back(b * 8);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}();
const std::vector<int64_t> kPairSizes = {32, 128, 256, 1024, 4 << 10, 64 << 10, 1 << 20, 64 << 20};
// The sizes of the targets of the models against ISA-L (16, 32 and 64 bytes
// have a bound of their own), libdeflate and zlib.
const std::vector<int64_t> kModelSizes = {16, 32, 64, 256, 1024, 4 << 10, 64 << 10, 1 << 20};
// One short and one long size, for a row of every model of the catalogue.
const std::vector<int64_t> kCatalogueModelSizes = {4 << 10, 64 << 10};
const std::vector<int64_t> kWideSizes = {128, 256, 1024, 4 << 10, 64 << 10, 1 << 20, 64 << 20};
const std::vector<int64_t> kWideBitSizes = [] {
    std::vector<int64_t> v;
    for (int64_t b : kWideSizes) v.push_back(8 * b);
    return v;
}();

}  // namespace qal::bench
