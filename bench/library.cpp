// SPDX-License-Identifier: MIT
//
// The library's implementations of every catalogue row: each row brings its
// own (its byte- and bit-stream functions if it is a standard member, the
// generic CRC if qalsCRC_8u takes its degree, the bit-exact face if it is one
// of its generators), so a row added to the catalogue is benchmarked without
// another edit.  Beside them the gate-shut paths and the rows of each forced
// narrower folding width.
#include <utility>

#include "library.hpp"

namespace qal::bench {

CRCOptPoly g_records[kCrcCount];
QalBitCrc g_face[kCrcCount];

bool prepare_library() {
    for (size_t i = 0; i < kCrcCount; ++i) {
        if (catalogue::generic(kCrcs[i]) && qalsGenCRCOptPoly_8u(int64_t(kCrcs[i].poly), &g_records[i]) != crcOk)
            return false;
        if (kCrcs[i].gcrc != nullptr && qalBitCrcInit(&g_face[i], kCrcs[i].poly) != crcOk) return false;
    }
    return true;
}

namespace {

// What a row brings: its member functions, the generic CRC of its
// polynomial (with a record, and without one, when none is built in), and
// the bit-exact face when the row is one of its generators.
template <size_t I>
void add_row(std::vector<Impl>& v) {
    constexpr const Crc& c = kCrcs[I];
    if constexpr (c.bytes != nullptr) {
        v.push_back(impl<row_bytes<I>>(I, std::string("qals") + c.name + "_8u", Unit::Bytes));
        v.push_back(impl<row_bits<I>>(I, std::string("qals") + c.name + "_1u", Unit::Bits));
    }
    if constexpr (catalogue::generic(c)) {
        if constexpr (c.builtin >= 0) {
            v.push_back(impl<row_generic<I, false>>(I, "qalsCRC_8u", Unit::Bytes));
        } else {
            v.push_back(impl<row_generic<I, true>>(I, "qalsCRC_8u", Unit::Bytes));
            v.push_back(impl<row_generic<I, false>>(I, "no record", Unit::Bytes));
        }
    }
    if constexpr (c.gcrc != nullptr) {
        Impl face = impl<row_face<I>>(I, std::string("qalBitCrc ") + c.gcrc, Unit::Bits);
        face.sizes = &kFaceSizes;
        v.push_back(face);
    }
}

template <size_t... I>
void add_rows(std::vector<Impl>& v, std::index_sequence<I...>) {
    (add_row<I>(v), ...);
}

// The functions timed at each forced width: the generic CRC with the two
// polynomials ISA-L computes, and standard members of both streams.
struct WideRow {
    size_t row;
    const char* name;
};
constexpr WideRow kWideRows[] = {{kT10dif, "qalsCRC_8u"},
                                 {kMpeg2, "qalsCRC_8u"},
                                 {kCrc24a, "qalsCRC24a_8u"},
                                 {kCrc16, "qalsCRC16_8u"},
                                 {kCrc24a, "qalsCRC24a_1u"}};

}  // namespace

void add_library(std::vector<Impl>& v) {
    add_rows(v, std::make_index_sequence<kCrcCount>());
    // The gate shut: the library's bitwise paths.
    v.push_back(impl<row_bytes<kCrc24a>>(kCrc24a, "bitwise", Unit::Bytes, 0));
    v.push_back(impl<row_bits<kCrc24c>>(kCrc24c, "bitwise 1u", Unit::Bits, 0));
    // Each narrower width, from the length the wide passes start at.
    const size_t base = v.size();
    for (Width w : forced_widths()) {
        for (const WideRow& r : kWideRows) {
            for (size_t i = 0; i < base; ++i) {
                if (v[i].family != &kCrcs[r.row] || v[i].name != r.name) continue;
                Impl forced = v[i];
                forced.name = forced_name(r.name, w);
                forced.cond.width = w;
                forced.sizes = forced.unit == Unit::Bits ? &kWideBitSizes : &kWideSizes;
                v.push_back(forced);
            }
        }
    }
}

}  // namespace qal::bench
