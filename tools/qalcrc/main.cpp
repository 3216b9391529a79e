// SPDX-License-Identifier: MIT
//
// qalcrc: CRCs of files, hex strings and text from the command line, computed
// by the qaleh4 library.
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "bitexact.hpp"
#include "catalogue.hpp"
#include "checks.hpp"
#include "cpu.hpp"
#include "inputs.hpp"
#include "options.hpp"
#include "output.hpp"
#include "qaleh4.h"
#include "sums.hpp"

namespace qalcrc {
namespace {

using qal::catalogue::Crc;
using qal::catalogue::kCrcCount;
using qal::catalogue::kCrcs;

// Appends one output field, "LABEL 0xCRC  ", to line.
void add_field(std::string& line, const char* label, uint64_t crc, int digits) {
    line += label;
    line += ' ';
    line += hex_crc(crc, digits);
    line += "  ";
}

// A CRC the library refused: the input, the CRC and the reason.
void refused(const Input& in, const char* label, CrcStatus s) {
    complain("%s: %s: %s", display_name(in).c_str(), label, status_text(s));
}

// The running CRCs of one input, chunk by chunk, each through qalCrcChain
// from the CRC so far, which continues the register exactly where the last
// chunk left it: the same CRC as one call over the whole input.  A member's
// first chunk goes through the member's own byte-stream function.  The
// models' registers go on through qalCrcUpdate.  Every CRC takes each chunk
// as it is read: the input is read once whatever their number.
class Running {
public:
    explicit Running(const Options& o) : o_(o), crc_(kCrcCount), status_(kCrcCount + 1, crcOk) {
        // Until a byte comes, the CRCs are those of the empty message: the
        // initial values as CRCs of their widths count them (the members
        // start at zero).  An empty input prints them as they are; the
        // library's functions, which take one byte at least, are not called.
        generic_ = o.generic.on ? low_bits(o.generic.init, o.generic.degree) : 0;
        for (const Model& m : o.models) model_.push_back(qalCrcStart(&m.crc));
    }

    void add(const uint8_t* p, size_t n) {
        for (size_t m = 0; m < kCrcCount; ++m) {
            if (!o_.chosen[m] || status_[m] != crcOk) continue;
            const Crc& c = kCrcs[m];
            // The members' polynomials are built into the generic CRC: no
            // record.
            status_[m] = qalCrcChain(p, n, int64_t(c.poly), nullptr, crc_[m], started_ ? nullptr : c.bytes, &crc_[m]);
        }
        const Generic& g = o_.generic;
        CrcStatus& gs = status_.back();
        if (g.on && gs >= 0) {
            const CrcStatus s =
                qalCrcChain(p, n, int64_t(g.poly), g.use_record ? &g.record : nullptr, generic_, nullptr, &generic_);
            if (s < 0) gs = s;  // the warning of the bitwise kernel still delivers the CRC
        }
        // No refusal: the model was made, the chunk is there.
        for (size_t i = 0; i < model_.size(); ++i) qalCrcUpdate(&o_.models[i].crc, &model_[i], p, n);
        started_ = true;
    }

    // The fields of the line; false (with a message) for a CRC the library
    // refused.
    bool fields(const Input& in, std::string& line) const {
        bool ok = true;
        for (size_t m = 0; m < kCrcCount; ++m) {
            if (!o_.chosen[m]) continue;
            if (status_[m] == crcOk) {
                add_field(line, kCrcs[m].name, crc_[m], digits_of(kCrcs[m].width));
            } else {
                refused(in, kCrcs[m].name, status_[m]);
                ok = false;
            }
        }
        if (o_.generic.on) {
            const std::string label = "CRC-" + hex_poly(o_.generic.poly);
            if (status_.back() < 0) {
                refused(in, label.c_str(), status_.back());
                ok = false;
            } else {
                add_field(line, label.c_str(), generic_, o_.generic.digits);
            }
        }
        for (size_t i = 0; i < model_.size(); ++i) {
            const Model& m = o_.models[i];
            add_field(line, m.label.c_str(), qalCrcFinish(&m.crc, model_[i]), digits_of(m.params.width));
        }
        return ok;
    }

private:
    const Options& o_;
    std::vector<uint32_t> crc_;
    std::vector<uint64_t> model_;  // the models' registers
    std::vector<CrcStatus> status_;  // per row, then the generic CRC's
    uint32_t generic_ = 0;
    bool started_ = false;
};

// The input holds the bytes that the bit string spans.
bool bits_fit(const BitString& b, size_t have, const Input& in) {
    const size_t need = (size_t(b.bit_len) + 7) / 8;
    if (have >= need) return true;
    complain("%s: %llu bytes, but --bits %d needs %llu", display_name(in).c_str(), (unsigned long long)have,
             b.bit_len, (unsigned long long)need);
    return false;
}

// One member over the bit string as an output field: the CRC (placed at bit
// 0) and the destination bytes for the chosen offset; false (with a message)
// when the library refuses it.
bool bits_field(const BitString& b, const Crc& m, const uint8_t* bytes, const Input& in, std::string& line) {
    uint8_t plain[4] = {}, field[5] = {};
    CrcStatus s = m.bits(bytes, b.src_offset, plain, 0, b.bit_len);
    if (s == crcOk) s = m.bits(bytes, b.src_offset, field, b.dst_offset, b.bit_len);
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

// The line of one input; false when a CRC of it could not be given.  The
// CRCs of the bytes run over the input as it is read; a bit string is the
// first bytes of the input, held for the one call that takes them all.
bool crc_line(const Options& o, const Input& in, std::string& line) {
    const bool progress = !o.quiet;
    if (o.bits.on) {
        std::vector<uint8_t> held;
        const uint64_t need = (uint64_t(o.bits.bit_len) + 7) / 8;
        const int64_t got = read_input(in, need, progress, [&](const uint8_t* p, size_t n) {
            held.insert(held.end(), p, p + n);
        });
        if (got < 0 || !bits_fit(o.bits, held.size(), in)) return false;
        bool ok = true;
        for (size_t m = 0; m < o.chosen.size(); ++m) {
            if (o.chosen[m]) ok = bits_field(o.bits, kCrcs[m], held.data(), in, line) && ok;
        }
        return ok;
    }
    Running crcs(o);
    const int64_t got = read_input(in, UINT64_MAX, progress, [&](const uint8_t* p, size_t n) { crcs.add(p, n); });
    if (got < 0) return false;
    return crcs.fields(in, line);
}

// The fields of one input's line, in the mode the options choose.
bool input_line(const Options& o, const std::vector<Generator>& gens, const Input& in, std::string& line) {
    return gens.empty() ? crc_line(o, in, line) : bit_exact_line(o, gens, in, line);
}

int run(Options& o) {
    if (o.mode == Options::Help) {
        usage();
        return 0;
    }
    if (const std::string refusal = cpu_refusal(); !refusal.empty()) {
        complain("%s", refusal.c_str());
        return 1;
    }
    switch (o.mode) {
        case Options::List: return list_builtins();
        case Options::ListModels: return list_models();
        case Options::Check: return run_checks();
        case Options::Version: return print_version();
        case Options::Help:
        case Options::Crcs: break;
    }
    if (o.sums) return check_sums(o, input_line);
    prepare_generic(o.generic);
    prepare_models(o.models);
    const std::vector<Generator> gens = prepare_generators(o.bit_exact);
    int rc = 0;
    for (const Input& in : o.inputs) {
        std::string line;
        if (input_line(o, gens, in, line)) {
            say("%s%s\n", line.c_str(), display_name(in).c_str());
        } else {
            rc = 1;
            // The CRCs that were given, beside the one refused.
            if (!line.empty()) say("%s%s\n", line.c_str(), display_name(in).c_str());
        }
        flush_output();
    }
    return rc;
}

}  // namespace
}  // namespace qalcrc

int main(int argc, char** argv) {
#if defined(SIGPIPE)
    // A closed pipe is a write error like any other: reported, status 1,
    // rather than an end by signal that a shell may not show.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    qalcrc::Options o = qalcrc::parse_options(argc, argv);
    return qalcrc::finish_output(qalcrc::run(o));
}
