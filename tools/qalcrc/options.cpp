// SPDX-License-Identifier: MIT
#include "options.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "catalogue.hpp"
#include "output.hpp"
#include "qaleh4_bits.h"

namespace qalcrc {
namespace {

using qal::catalogue::kCrcCount;
using qal::catalogue::kCrcs;

[[noreturn]] void usage_error(const char* fmt, const char* arg) {
    std::fprintf(stderr, "%s: ", g_prog);
    std::fprintf(stderr, fmt, arg);
    std::fprintf(stderr, "\nTry '%s --help'.\n", g_prog);
    std::exit(2);
}

// A number in hex (0x...) or decimal, at most `max`.
uint64_t parse_number(const char* option, const std::string& text, uint64_t max) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    uint64_t v = 0;
    bool ok = !digits.empty();
    for (char c : digits) {
        const int d = hex ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        const uint64_t base = hex ? 16 : 10;
        if (d < 0 || v > (max - uint64_t(d)) / base) {
            ok = false;
            break;
        }
        v = v * base + uint64_t(d);
    }
    if (!ok) {
        std::fprintf(stderr, "%s: %s '%s': not a number up to 0x%" PRIX64 "\n", g_prog, option, text.c_str(),
                     max);
        std::fprintf(stderr, "Try '%s --help'.\n", g_prog);
        std::exit(2);
    }
    return v;
}

// One option of the command line: its name, whether it takes the next
// argument as its value, and what it does.
struct Option {
    const char* name;
    bool takes_value;
    void (*handle)(Options& o, const char* name, const char* value);
};

void all_members(Options& o) {
    for (size_t i = 0; i < kCrcCount; ++i) o.chosen[i] = qal::catalogue::member(kCrcs[i]);
    o.any_member = true;
}
int32_t bit_count(const char* name, const char* value) { return int32_t(parse_number(name, value, INT32_MAX)); }

// A bit position or count of the bit-exact CRCs: below 2^60, so that a
// block, its parity bits and the byte count they span stay far from
// overflowing.
int64_t bit_position(const char* name, const char* value) {
    return int64_t(parse_number(name, value, (uint64_t(1) << 60) - 1));
}

void mode(Options& o, Options::Mode m) { o.mode = m; }

const Option kOptions[] = {
    {"-h", false, [](Options& o, const char*, const char*) { mode(o, Options::Help); }},
    {"--help", false, [](Options& o, const char*, const char*) { mode(o, Options::Help); }},
    {"--list", false, [](Options& o, const char*, const char*) { mode(o, Options::List); }},
    {"--check", false, [](Options& o, const char*, const char*) { mode(o, Options::Check); }},
    {"--version", false, [](Options& o, const char*, const char*) { mode(o, Options::Version); }},
    {"--all", false, [](Options& o, const char*, const char*) { all_members(o); }},
    {"--hex", true, [](Options& o, const char*, const char* v) { o.inputs.push_back({Input::Hex, v}); }},
    {"--string", true, [](Options& o, const char*, const char* v) { o.inputs.push_back({Input::Text, v}); }},
    {"--poly", true,
     [](Options& o, const char* n, const char* v) {
         o.generic.on = true;
         o.generic.poly = parse_number(n, v, UINT64_MAX);
     }},
    {"--init", true,
     [](Options& o, const char* n, const char* v) {
         o.generic.init_given = true;
         o.generic.init = uint32_t(parse_number(n, v, UINT32_MAX));
     }},
    {"--bit-poly", true,
     [](Options& o, const char* n, const char* v) {
         o.bit_exact.poly_on = true;
         o.bit_exact.poly = parse_number(n, v, UINT64_MAX);
     }},
    {"--bit-offset", true, [](Options& o, const char* n, const char* v) { o.bit_exact.offset = bit_position(n, v); }},
    {"--bit-len", true, [](Options& o, const char* n, const char* v) { o.bit_exact.len = bit_position(n, v); }},
    {"--verify", false, [](Options& o, const char*, const char*) { o.bit_exact.verify = true; }},
    {"--attach", false, [](Options& o, const char*, const char*) { o.bit_exact.attach = true; }},
    {"--quiet", false, [](Options& o, const char*, const char*) { o.quiet = true; }},
    {"--no-record", false, [](Options& o, const char*, const char*) { o.generic.use_record = false; }},
    {"--bits", true,
     [](Options& o, const char* n, const char* v) {
         // The bit-stream functions take a bit count below 2^31: the first
         // 2^28 bytes of an input at the most.
         const uint64_t len = parse_number(n, v, UINT64_MAX);
         if (len > uint64_t(INT32_MAX)) usage_error("%s: at most 2147483647 bits (2^31 - 1) in one bit string", n);
         if (len < 1) usage_error("%s needs at least one bit", n);
         o.bits.bit_len = int32_t(len);
         o.bits.on = true;
     }},
    {"--src-offset", true,
     [](Options& o, const char* n, const char* v) {
         o.bits.src_offset = bit_count(n, v);
         o.bits.offset_given = true;
     }},
    {"--dst-offset", true,
     [](Options& o, const char* n, const char* v) {
         o.bits.dst_offset = bit_count(n, v);
         o.bits.offset_given = true;
     }},
};

const Option* find_option(const std::string& arg) {
    for (const Option& s : kOptions) {
        if (arg == s.name) return &s;
    }
    return nullptr;
}

// The catalogue row whose name in `column` (the member option, or the
// bit-exact generator) is arg without its dashes ("--crc24a"), or -1.
int find_row(const std::string& arg, const char* qal::catalogue::Crc::*column) {
    if (arg.compare(0, 2, "--") != 0) return -1;
    for (size_t i = 0; i < kCrcCount; ++i) {
        const char* name = kCrcs[i].*column;
        if (name != nullptr && arg.compare(2, std::string::npos, name) == 0) return int(i);
    }
    return -1;
}

// After the options: options that need another are refused without it, and
// those that do not go together are refused together.
void prepare(Options& o) {
    const Generic& g = o.generic;
    const BitExact& x = o.bit_exact;
    if (x.on()) {
        if (o.any_member || g.on || o.bits.on) usage_error("%s do not go with members, --poly or --bits", "--gcrc*/--bit-poly");
        if (x.verify && x.attach) usage_error("%s: --verify or --attach, not both", "--verify");
        if (x.verify && std::count(x.chosen.begin(), x.chosen.end(), true) + x.poly_on != 1) {
            usage_error("%s checks one generator's parity bits: give one --gcrc* or --bit-poly", "--verify");
        }
    } else {
        if (x.offset != 0 || x.len >= 0 || x.verify || x.attach) {
            usage_error("%s need --gcrc* or --bit-poly", "--bit-offset, --bit-len, --verify and --attach");
        }
        if (!g.on && g.init_given) usage_error("%s needs --poly, --bit-poly or --gcrc*", "--init");
    }
    if (!g.on && !g.use_record) usage_error("%s needs --poly", "--no-record");
    if (o.bits.on && g.on) usage_error("%s applies to the members, not to --poly", "--bits");
    if (!o.bits.on && o.bits.offset_given) usage_error("%s needs --bits", "--src-offset/--dst-offset");
    if (!o.any_member && !g.on && !x.on()) all_members(o);
    if (o.inputs.empty()) o.inputs.push_back({Input::File, "-"});
}

}  // namespace

bool BitExact::on() const { return poly_on || std::find(chosen.begin(), chosen.end(), true) != chosen.end(); }

void prepare_generic(Generic& g) {
    if (!g.on) return;
    const CrcStatus s = qalsGenCRCOptPoly_8u(int64_t(g.poly), &g.record);
    if (s != crcOk) {
        complain("--poly %s: %s", hex_poly(g.poly).c_str(), status_text(s));
        std::exit(2);
    }
    g.degree = unsigned(qalPolyDegree(g.poly));
    g.digits = digits_of(g.degree);
}

Options parse_options(int argc, char** argv) {
    Options o;
    o.chosen.assign(kCrcCount, false);
    o.bit_exact.chosen.assign(kCrcCount, false);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const Option* s = find_option(arg)) {
            if (s->takes_value && i + 1 >= argc) usage_error("%s needs a value", s->name);
            s->handle(o, s->name, s->takes_value ? argv[++i] : nullptr);
            // A mode is the whole command line: anything beside it would be
            // ignored.
            if (o.mode != Options::Crcs) {
                if (argc != 2) usage_error("%s takes no other argument", s->name);
                return o;
            }
            continue;
        }
        if (const int m = find_row(arg, &qal::catalogue::Crc::option); m >= 0) {
            o.chosen[size_t(m)] = o.any_member = true;
            continue;
        }
        if (const int g = find_row(arg, &qal::catalogue::Crc::gcrc); g >= 0) {
            o.bit_exact.chosen[size_t(g)] = true;
            continue;
        }
        if (arg == "--") {
            for (++i; i < argc; ++i) o.inputs.push_back({Input::File, argv[i]});
            break;
        }
        if (arg.size() > 1 && arg[0] == '-') usage_error("unknown option '%s'", arg.c_str());
        o.inputs.push_back({Input::File, arg});
    }
    prepare(o);
    return o;
}

}  // namespace qalcrc
