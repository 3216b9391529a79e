// SPDX-License-Identifier: MIT
#include "sums.hpp"

#include <cstdio>
#include <optional>

#include "catalogue.hpp"
#include "output.hpp"
#include "qaleh4.h"

namespace qalcrc {
namespace {

using qal::catalogue::kCrcCount;
using qal::catalogue::kCrcs;

// One field of a line, "CRC24a 0xCDE703".
struct Field {
    std::string label;
    uint64_t value;
};

// A line as qalcrc prints it: its fields, then the input's name.
struct Entry {
    std::vector<Field> fields;
    std::string name;
};

// What a field's label stands for: a member, a generator (rows of the
// catalogue), the polynomial of --poly ("CRC-0x107") or --bit-poly
// ("gCRC-0x61"), or a model of --model (a name of the catalogue of models,
// or a model's notation).  The members' names and the generators' are also
// names of models, of the same CRCs: they stay what they were.
struct Label {
    enum Kind { Member, Generator, Poly, BitPoly, ModelField } kind;
    size_t row;
    uint64_t poly;
    Model model{};
    int digits() const {
        return digits_of(kind == ModelField ? model.params.width : unsigned(qalPolyDegree(poly)));
    }
};

// "0x" and hex digits, at most `max`.
std::optional<uint64_t> hex_number(const std::string& text, uint64_t max) {
    if (text.size() < 3 || text.size() > 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return std::nullopt;
    }
    uint64_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const int d = hex_value(text[i]);
        if (d < 0) return std::nullopt;
        v = v << 4 | uint64_t(d);
    }
    if (v > max) return std::nullopt;
    return v;
}

std::optional<Label> label_of(const std::string& label) {
    for (size_t i = 0; i < kCrcCount; ++i) {
        const qal::catalogue::Crc& c = kCrcs[i];
        if (qal::catalogue::member(c) && label == c.name) return Label{Label::Member, i, c.poly};
        if (c.gcrc != nullptr && label == generator_label(c.gcrc)) return Label{Label::Generator, i, c.poly};
    }
    // The ranges of --poly and --bit-poly.
    if (label.compare(0, 4, "CRC-") == 0) {
        if (const auto p = hex_number(label.substr(4), 0x1FFFFFFFF)) return Label{Label::Poly, 0, *p};
    }
    if (label.compare(0, 5, "gCRC-") == 0) {
        if (const auto p = hex_number(label.substr(5), 0x1FFFFFFFF); p && *p >= 2) return Label{Label::BitPoly, 0, *p};
    }
    Label l{Label::ModelField, 0, 0};
    std::string why;
    if (model_named(label, l.model, why)) return l;
    return std::nullopt;
}

// The fields at the start of a line, each "LABEL 0xCRC" and two blanks, as
// long as the label is one qalcrc prints; the rest is the name.
Entry split(const std::string& line) {
    Entry e;
    size_t pos = 0;
    for (;;) {
        const size_t blank = line.find(' ', pos);
        if (blank == std::string::npos) break;
        const std::string label = line.substr(pos, blank - pos);
        const size_t end = line.find("  ", blank + 1);
        if (end == std::string::npos || !label_of(label)) break;
        const auto value = hex_number(line.substr(blank + 1, end - blank - 1), UINT64_MAX);
        if (!value) break;
        e.fields.push_back({label, *value});
        pos = end + 2;
    }
    e.name = line.substr(pos);
    return e;
}

// The input a line names, as display_name() wrote it.
Input input_named(const std::string& name) {
    if (name.compare(0, 4, "hex:") == 0) return {Input::Hex, name.substr(4)};
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        return {Input::Text, name.substr(1, name.size() - 2)};
    }
    if (name == "(stdin)") return {Input::File, "-"};
    return {Input::File, name};
}

// The options that compute the entry's fields, from o's --init and
// --quiet; the reason when no line of qalcrc holds such fields.
const char* options_for(const Entry& e, const Options& o, Options& sub) {
    sub.chosen.assign(kCrcCount, false);
    sub.bit_exact.chosen.assign(kCrcCount, false);
    sub.generic.init = o.generic.init;
    sub.quiet = o.quiet;
    if (e.fields.empty()) return "no CRC in it";
    if (e.name.empty()) return "no input named after the CRCs";
    for (const Field& f : e.fields) {
        const Label l = *label_of(f.label);
        bool twice = false;
        switch (l.kind) {
            case Label::Member:
                twice = sub.chosen[l.row];
                sub.chosen[l.row] = sub.any_member = true;
                break;
            case Label::Generator:
                twice = sub.bit_exact.chosen[l.row];
                sub.bit_exact.chosen[l.row] = true;
                break;
            case Label::Poly:
                twice = sub.generic.on;
                sub.generic.on = true;
                sub.generic.poly = l.poly;
                break;
            case Label::BitPoly:
                twice = sub.bit_exact.poly_on;
                sub.bit_exact.poly_on = true;
                sub.bit_exact.poly = l.poly;
                break;
            case Label::ModelField:
                for (const Model& m : sub.models) twice = twice || m.label == l.model.label;
                sub.models.push_back(l.model);
                break;
        }
        if (twice) return "two CRCs of one kind";
    }
    if ((sub.any_member || sub.generic.on || !sub.models.empty()) && sub.bit_exact.on()) {
        return "byte CRCs and bit-exact CRCs together";
    }
    prepare_models(sub.models);
    if (sub.generic.on) {
        if (qalsGenCRCOptPoly_8u(int64_t(sub.generic.poly), &sub.generic.record) != crcOk) {
            return "a polynomial whose degree is not 8, 16, 24 or 32";
        }
        sub.generic.degree = unsigned(qalPolyDegree(sub.generic.poly));
        sub.generic.digits = digits_of(sub.generic.degree);
    }
    return nullptr;
}

// The tally of a run.
struct Tally {
    int listed = 0, failed = 0, unreadable = 0, improper = 0;
};

// One line of a list: checked, and the result said.
void check_line(const Options& o, LineFn line_of, const Input& list, size_t number, const std::string& text,
                Tally& t) {
    const Entry e = split(text);
    Options sub;
    if (const char* why = options_for(e, o, sub)) {
        complain("%s:%llu: not a line that qalcrc prints (%s)", display_name(list).c_str(), (unsigned long long)number,
                 why);
        ++t.improper;
        return;
    }
    ++t.listed;
    const Input in = input_named(e.name);
    const bool list_is_stdin = list.kind == Input::File && list.value == "-";
    std::string line;
    bool read = false;
    if (in.kind == Input::File && in.value == "-" && list_is_stdin) {
        complain("%s: standard input holds the list", e.name.c_str());
    } else {
        read = line_of(sub, prepare_generators(sub.bit_exact), in, line);
    }
    if (!read) {
        say("%s: FAILED open or read\n", e.name.c_str());
        ++t.unreadable;
        return;
    }
    const Entry computed = split(line);
    bool match = true;
    for (const Field& f : e.fields) {
        for (const Field& c : computed.fields) {
            if (c.label != f.label || c.value == f.value) continue;
            const int digits = label_of(f.label)->digits();
            complain("%s: %s is %s, the list says %s", e.name.c_str(), f.label.c_str(),
                     hex_crc(c.value, digits).c_str(), hex_crc(f.value, digits).c_str());
            match = false;
        }
    }
    say("%s: %s\n", e.name.c_str(), match ? "OK" : "FAILED");
    if (!match) ++t.failed;
}

}  // namespace

int check_sums(const Options& o, LineFn line_of) {
    Tally t;
    bool lists_read = true;
    for (const Input& list : o.inputs) {
        std::string text;
        if (read_input(list, UINT64_MAX, false, [&](const uint8_t* p, size_t n) { text.append(p, p + n); }) < 0) {
            lists_read = false;
            continue;
        }
        size_t number = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string l = text.substr(start, end - start);
            start = end + 1;
            ++number;
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l.empty()) continue;
            check_line(o, line_of, list, number, l, t);
            flush_output();
        }
    }
    const auto plural = [](int n) { return n == 1 ? "" : "s"; };
    if (t.failed > 0) complain("%d of %d listed inputs did not match", t.failed, t.listed);
    if (t.unreadable > 0) complain("%d of %d listed inputs could not be read", t.unreadable, t.listed);
    if (t.improper > 0) {
        complain("%d line%s of the lists could not be checked: not qalcrc's output", t.improper, plural(t.improper));
    }
    if (lists_read && t.listed == 0 && t.improper == 0) complain("no line of qalcrc's output to check");
    return lists_read && t.listed > 0 && t.failed + t.unreadable + t.improper == 0 ? 0 : 1;
}

}  // namespace qalcrc
