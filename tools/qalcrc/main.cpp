// SPDX-License-Identifier: MIT
//
// qalcrc: CRCs of files, hex strings and text from the command line, computed
// by the qaleh4 library.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "checks.hpp"
#include "inputs.hpp"
#include "catalogue.hpp"
#include "options.hpp"
#include "output.hpp"
#include "qaleh4.h"

namespace qalcrc {
namespace {

using qal::catalogue::Crc;
using qal::catalogue::kCrcs;

// Appends one output field, "LABEL 0xCRC  ", to line.
void add_field(std::string& line, const char* label, uint32_t crc, int digits) {
    line += label;
    line += ' ';
    line += hex_crc(crc, digits);
    line += "  ";
}

// A CRC the library refused: the input, the CRC and the reason.
void refused(const Input& in, const char* label, CrcStatus s) {
    complain("%s: %s: %s", display_name(in).c_str(), label, status_text(s));
}

// The generic CRC of one input as an output field; false (with a message)
// when the library refuses it.
bool generic_field(const Generic& g, const Bytes& bytes, const Input& in, std::string& line) {
    uint32_t crc = 0;
    const CrcStatus s = qalsCRC_8u(bytes.data(), int32_t(bytes.size()), int64_t(g.poly),
                                   g.use_record ? &g.record : nullptr, g.init, &crc);
    const std::string label = "CRC-" + hex_poly(g.poly);
    if (s != crcOk && s != crcWarnNoOptPoly) {  // the warning still delivers the CRC
        refused(in, label.c_str(), s);
        return false;
    }
    add_field(line, label.c_str(), crc, g.digits);
    return true;
}

// The input holds the bytes that the bit string spans.
bool bits_fit(const BitString& b, const Bytes& bytes, const Input& in) {
    const size_t need = (size_t(b.bit_len) + 7) / 8;
    if (bytes.size() >= need) return true;
    complain("%s: %zu bytes, but --bits %d needs %zu", display_name(in).c_str(), bytes.size(), b.bit_len, need);
    return false;
}

// One member over the bit string as an output field: the CRC (placed at bit
// 0) and the destination bytes for the chosen offset; false (with a message)
// when the library refuses it.
bool bits_field(const BitString& b, const Crc& m, const Bytes& bytes, const Input& in, std::string& line) {
    uint8_t plain[4] = {}, field[5] = {};
    CrcStatus s = m.bits(bytes.data(), b.src_offset, plain, 0, b.bit_len);
    if (s == crcOk) s = m.bits(bytes.data(), b.src_offset, field, b.dst_offset, b.bit_len);
    if (s != crcOk) {
        refused(in, m.name, s);
        return false;
    }
    const uint32_t crc = uint32_t(plain[0]) | uint32_t(plain[1]) << 8 | uint32_t(plain[2]) << 16;
    line += m.name;
    line += ' ' + hex_crc(crc, digits_of(m.width)) + " dst";
    const size_t written = m.width / 8 + (b.dst_offset != 0 ? 1 : 0);
    for (size_t i = 0; i < written; ++i) {
        char text[4];
        std::snprintf(text, sizeof text, " %02X", field[i]);
        line += text;
    }
    line += "  ";
    return true;
}

// The line of one input; false when a CRC of it could not be given.
bool crc_line(const Options& o, const Input& in, const Bytes& bytes, std::string& line) {
    bool ok = true;
    for (size_t m = 0; m < o.chosen.size(); ++m) {
        if (!o.chosen[m]) continue;
        const Crc& mb = kCrcs[m];
        if (o.bits.on) {
            ok = bits_field(o.bits, mb, bytes, in, line) && ok;
            continue;
        }
        uint32_t crc = 0;
        const CrcStatus s = mb.bytes(bytes.data(), int32_t(bytes.size()), &crc);
        if (s != crcOk) {
            refused(in, mb.name, s);
            ok = false;
            continue;
        }
        add_field(line, mb.name, crc, digits_of(mb.width));
    }
    if (o.generic.on) ok = generic_field(o.generic, bytes, in, line) && ok;
    return ok;
}

int run(const Options& o) {
    switch (o.mode) {
        case Options::Help: usage(); return 0;
        case Options::List: return list_builtins();
        case Options::Check: return run_checks();
        case Options::Version: return print_version();
        case Options::Crcs: break;
    }
    int rc = 0;
    for (const Input& in : o.inputs) {
        Bytes bytes;
        if (!load_input(in, bytes) || (o.bits.on && !bits_fit(o.bits, bytes, in))) {
            rc = 1;
            continue;
        }
        std::string line;
        if (!crc_line(o, in, bytes, line)) rc = 1;
        say("%s%s\n", line.c_str(), display_name(in).c_str());
    }
    return rc;
}

}  // namespace
}  // namespace qalcrc

int main(int argc, char** argv) { return qalcrc::run(qalcrc::parse_options(argc, argv)); }
