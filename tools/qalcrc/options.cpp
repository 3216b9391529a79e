// SPDX-License-Identifier: MIT
#include "options.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "catalogue.hpp"
#include "models.hpp"
#include "output.hpp"
#include "qaleh4_bits.h"

namespace qalcrc {
namespace {

using qal::catalogue::kCrcCount;
using qal::catalogue::kCrcs;

[[noreturn]] __attribute__((format(printf, 1, 2))) void usage_error(const char* fmt, ...) {
    std::fprintf(stderr, "%s: ", g_prog);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "\nTry '%s --help'.\n", g_prog);
    std::exit(2);
}

// The values a numeric option takes, and how a message states them.
struct Range {
    uint64_t min, max;
    const char* text;
};
// A polynomial with its leading term.  Of the generic CRC's, the degrees
// within the range are the library's to judge, with a status that names the
// ones it takes; a generator's range is exactly its degrees 1 to 32.
constexpr Range kPoly{0, 0x1FFFFFFFF,
                      "a polynomial of degree 8, 16, 24 or 32 with its leading term, up to 0x1FFFFFFFF"};
constexpr Range kBitPoly{2, 0x1FFFFFFFF,
                         "a polynomial of degree 1 to 32 with its leading term, 0x2 to 0x1FFFFFFFF"};
constexpr Range kInit{0, UINT32_MAX, "0 to 0xFFFFFFFF"};
// The bit-stream functions take a bit count below 2^31: the first 2^28
// bytes of an input at the most.
constexpr Range kBitCount{1, INT32_MAX, "1 to 2147483647 (2^31 - 1)"};
// The bit-stream functions would take any offset modulo 8; a person who
// writes 9 more likely means something else than 1.
constexpr Range kBitOfByte{0, 7, "0 to 7, a bit within a byte"};
// A bit position or count of the bit-exact CRCs: below 2^60 (2^57 bytes,
// more than any file), so that a block, its parity bits and the byte count
// they span stay far from overflowing.
constexpr Range kBitPosition{0, (uint64_t(1) << 60) - 1, "0 to 1152921504606846975 (2^60 - 1)"};

// A number in hex (0x...) or decimal within `range`; anything else ends the
// program with a message that names the option and what it takes.
uint64_t parse_number(const char* option, const std::string& text, const Range& range) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // A minus sign in front of digits makes a number, if one out of range.
    const bool negative = !hex && text.size() > 1 && text[0] == '-';
    const std::string digits = hex ? text.substr(2) : negative ? text.substr(1) : text;
    const uint64_t base = hex ? 16 : 10;
    uint64_t v = 0;
    bool number = !digits.empty(), fits = true;
    for (char c : digits) {
        const int d = hex ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) {
            number = false;
            break;
        }
        if (v > (UINT64_MAX - uint64_t(d)) / base) fits = false;
        v = v * base + uint64_t(d);
    }
    fits = fits && !(negative && v != 0) && v >= range.min && v <= range.max;
    if (!number) usage_error("%s '%s': not a number (decimal, or hexadecimal after 0x); must be %s", option,
                             text.c_str(), range.text);
    if (!fits) usage_error("%s '%s': must be %s", option, text.c_str(), range.text);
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
int32_t bit_number(const char* name, const char* value, const Range& range) {
    return int32_t(parse_number(name, value, range));
}
int64_t bit_position(const char* name, const char* value) { return int64_t(parse_number(name, value, kBitPosition)); }

void mode(Options& o, Options::Mode m) { o.mode = m; }

const Option kOptions[] = {
    {"-h", false, [](Options& o, const char*, const char*) { mode(o, Options::Help); }},
    {"--help", false, [](Options& o, const char*, const char*) { mode(o, Options::Help); }},
    {"--list", false, [](Options& o, const char*, const char*) { mode(o, Options::List); }},
    {"--list-models", false, [](Options& o, const char*, const char*) { mode(o, Options::ListModels); }},
    {"--model", true,
     [](Options& o, const char* n, const char* v) {
         Model m;
         std::string why;
         if (!model_named(v, m, why)) usage_error("%s '%s': %s", n, v, why.c_str());
         o.models.push_back(m);
     }},
    {"--check", false, [](Options& o, const char*, const char*) { mode(o, Options::Check); }},
    {"--version", false, [](Options& o, const char*, const char*) { mode(o, Options::Version); }},
    {"--all", false, [](Options& o, const char*, const char*) { all_members(o); }},
    {"--hex", true, [](Options& o, const char*, const char* v) { o.inputs.push_back({Input::Hex, v}); }},
    {"--string", true, [](Options& o, const char*, const char* v) { o.inputs.push_back({Input::Text, v}); }},
    {"--poly", true,
     [](Options& o, const char* n, const char* v) {
         o.generic.on = true;
         o.generic.poly = parse_number(n, v, kPoly);
     }},
    {"--init", true,
     [](Options& o, const char* n, const char* v) {
         o.generic.init = uint32_t(parse_number(n, v, kInit));
     }},
    {"--bit-poly", true,
     [](Options& o, const char* n, const char* v) {
         o.bit_exact.poly_on = true;
         o.bit_exact.poly = parse_number(n, v, kBitPoly);
     }},
    {"--bit-offset", true, [](Options& o, const char* n, const char* v) { o.bit_exact.offset = bit_position(n, v); }},
    {"--bit-len", true, [](Options& o, const char* n, const char* v) { o.bit_exact.len = bit_position(n, v); }},
    {"--verify", false, [](Options& o, const char*, const char*) { o.bit_exact.verify = true; }},
    {"--attach", false, [](Options& o, const char*, const char*) { o.bit_exact.attach = true; }},
    {"--quiet", false, [](Options& o, const char*, const char*) { o.quiet = true; }},
    {"-c", false, [](Options& o, const char*, const char*) { o.sums = true; }},
    {"--check-sums", false, [](Options& o, const char*, const char*) { o.sums = true; }},
    {"--no-record", false, [](Options& o, const char*, const char*) { o.generic.use_record = false; }},
    {"--bits", true,
     [](Options& o, const char* n, const char* v) {
         o.bits.bit_len = bit_number(n, v, kBitCount);
         o.bits.on = true;
     }},
    {"--src-offset", true,
     [](Options& o, const char* n, const char* v) { o.bits.src_offset = bit_number(n, v, kBitOfByte); }},
    {"--dst-offset", true,
     [](Options& o, const char* n, const char* v) { o.bits.dst_offset = bit_number(n, v, kBitOfByte); }},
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
    const bool any_model = !o.models.empty();
    if (o.sums) {
        // The lists say what to compute; --init is the initial value of
        // their --poly and bit-exact fields.
        if (o.any_member || g.on || any_model || o.bits.on || x.on()) {
            usage_error("-c takes what to compute from the lists: no member, --poly, --model, --bits or generator");
        }
        for (const char* name : {"--no-record", "--src-offset", "--dst-offset", "--bit-offset", "--bit-len",
                                 "--verify", "--attach"}) {
            if (o.given(name)) usage_error("%s does not go with -c", name);
        }
        if (o.inputs.empty()) o.inputs.push_back({Input::File, "-"});
        return;
    }
    if (x.on()) {
        if (o.any_member || g.on || any_model || o.bits.on) {
            usage_error("--gcrc*/--bit-poly do not go with members, --poly, --model or --bits");
        }
        if (x.verify && x.attach) usage_error("--verify or --attach, not both");
        if (x.verify && std::count(x.chosen.begin(), x.chosen.end(), true) + x.poly_on != 1) {
            usage_error("--verify checks one generator's parity bits: give one --gcrc* or --bit-poly");
        }
    } else {
        for (const char* name : {"--bit-offset", "--bit-len", "--verify", "--attach"}) {
            if (o.given(name)) usage_error("%s needs --gcrc* or --bit-poly", name);
        }
        if (!g.on && o.given("--init")) usage_error("--init needs --poly, --bit-poly, --gcrc* or -c");
    }
    if (!g.on && o.given("--no-record")) usage_error("--no-record needs --poly");
    if (o.bits.on && g.on) usage_error("--bits applies to the members, not to --poly");
    if (o.bits.on && any_model) usage_error("--bits applies to the members, not to --model");
    for (const char* name : {"--src-offset", "--dst-offset"}) {
        if (!o.bits.on && o.given(name)) usage_error("%s needs --bits", name);
    }
    if (!o.any_member && !g.on && !any_model && !x.on()) all_members(o);
    if (o.inputs.empty()) o.inputs.push_back({Input::File, "-"});
}

}  // namespace

bool Options::given(const std::string& name) const {
    return std::find(given_options.begin(), given_options.end(), name) != given_options.end();
}

bool BitExact::on() const { return poly_on || std::find(chosen.begin(), chosen.end(), true) != chosen.end(); }

void prepare_generic(Generic& g) {
    if (!g.on) return;
    const CrcStatus s = qalsGenCRCOptPoly_8u(int64_t(g.poly), &g.record);
    if (s == crcErrPolyDegree) {
        // The only refusal of a record: say which degree it got.
        complain("--poly %s: polynomial degree %d is not 8, 16, 24 or 32", hex_poly(g.poly).c_str(),
                 qalPolyDegree(g.poly));
        std::exit(2);
    }
    if (s != crcOk) {
        complain("--poly %s: %s", hex_poly(g.poly).c_str(), status_text(s));
        std::exit(2);
    }
    g.degree = unsigned(qalPolyDegree(g.poly));
    g.digits = digits_of(g.degree);
}

bool model_named(const std::string& text, Model& m, std::string& why) {
    if (models::is_spec(text)) {
        models::Spec spec;
        if (!models::parse_spec(text, spec, why)) return false;
        m.params = spec.params;
        m.has_check = spec.has_check;
        m.check = spec.check;
        m.label = models::spec_text(spec.params);
        return true;
    }
    const models::Named n = models::find_named(text.c_str());
    if (n.model < 0) {
        why = "no model of that name in the catalogue; the closest: " + models::closest_names(text) +
              " (--list-models lists them all)";
        return false;
    }
    m.params = qal::catalogue::kModels[n.model];
    m.label = n.spelling;
    return true;
}

void prepare_models(std::vector<Model>& ms) {
    for (Model& m : ms) {
        // The parameters were checked when parsed (the catalogue's rows by
        // the table's own checks).
        qalCrcInit(&m.crc, &m.params);
        uint64_t crc = 0;
        qalCrcCompute(&m.crc, qal::catalogue::kCheckInput, 9, &crc);
        if (m.has_check && crc != m.check) {
            complain("--model %s: check=%s, but the model's CRC of \"123456789\" is %s", m.label.c_str(),
                     models::hex(m.check).c_str(), models::hex(crc).c_str());
            std::exit(2);
        }
    }
}

Options parse_options(int argc, char** argv) {
    Options o;
    o.chosen.assign(kCrcCount, false);
    o.bit_exact.chosen.assign(kCrcCount, false);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const Option* s = find_option(arg)) {
            if (s->takes_value && i + 1 >= argc) usage_error("%s needs a value", s->name);
            o.given_options.push_back(s->name);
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
