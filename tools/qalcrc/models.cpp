// SPDX-License-Identifier: MIT
#include "models.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "qalcrc_models.hpp"

namespace qalcrc::models {
namespace {

using qal::catalogue::fold_case;
using qal::catalogue::kAliases;
using qal::catalogue::kModels;
using qal::catalogue::same_name;

// Both sides of a comparison in closest_names go through this, so neither the distance nor the
// substring test sees a difference of case.
std::string folded(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = fold_case(c);
    return out;
}

// Levenshtein's distance: the fewest insertions, deletions and changes of
// one character that turn a into b.
size_t distance(const std::string& a, const std::string& b) {
    // One row of the table is enough: after round i, row[j] is the distance between the first i
    // characters of a and the first j of b. For a = "ab" and b = "b" the row goes 0 1, then 1 1,
    // then 2 1, and the answer is 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Still the value of the round before; it is kept because the next column needs it as
            // its diagonal once row[j] is overwritten.
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// A number of a field: decimal, or hexadecimal after 0x; false when the
// text is not one or does not fit in 64 bits.
bool number(const std::string& text, uint64_t& v) {
    // A bare "0x" does not count as hexadecimal: it is read as decimal and refused at the x.
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hexadecimal ? text.substr(2) : text;
    const uint64_t base = hexadecimal ? 16 : 10;
    if (digits.empty()) return false;
    v = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (hexadecimal && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (hexadecimal && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // The bound is tested before the multiplication, which could wrap. With v =
        // 1844674407370955161 in decimal, a next digit 5 gives exactly UINT64_MAX and passes; a 6
        // is refused.
        if (d < 0 || v > (UINT64_MAX - uint64_t(d)) / base) return false;
        v = v * base + uint64_t(d);
    }
    return true;
}

}  // namespace

// Model names are tried before aliases, so a model wins if both match. The result carries the
// catalogue's spelling, not the caller's, and for an alias the index of the model it stands for.
Named find_named(const char* name) {
    for (const QalCrcParams& m : kModels) {
        if (same_name(m.name, name)) return {int(&m - kModels), m.name};
    }
    for (const auto& a : kAliases) {
        if (same_name(a.alias, name)) return {qal::catalogue::find_model(a.name), a.alias};
    }
    return {};
}

// Models first, then aliases: closest_names takes this order as its last tie-break.
std::vector<const char*> all_names() {
    std::vector<const char*> names;
    for (const QalCrcParams& m : kModels) names.push_back(m.name);
    for (const auto& a : kAliases) names.push_back(a.alias);
    return names;
}

std::string closest_names(const std::string& name, size_t count) {
    const std::string want = folded(name);
    struct Near {
        bool holds;
        size_t distance;
        size_t order;
        const char* spelling;
    };
    std::vector<Near> near;
    for (const char* n : all_names()) {
        const std::string f = folded(n);
        // Names asked for with fewer than three characters are ranked by distance alone, since so
        // short a text would be held by many names. near.size() is the entry's position before
        // sorting; it makes the order complete, as std::sort does not keep equal elements in
        // place.
        near.push_back({want.size() >= 3 && f.find(want) != std::string::npos, distance(want, f), near.size(), n});
    }
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        if (a.holds != b.holds) return a.holds;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    // Where names hold the name asked for, those alone; ties at the last
    // place shown too, up to two more.
    size_t shown = std::min(count, near.size());
    // Holders sort to the front, so the first entry tells whether there are any. Otherwise, with
    // count 3 and distances 1 2 2 2 2 2, the list grows from three names to five and stops there.
    if (near.front().holds) {
        shown = std::min<size_t>(shown, size_t(std::count_if(near.begin(), near.end(), [](const Near& n) { return n.holds; })));
    } else {
        while (shown < near.size() && shown < count + 2 && near[shown].distance == near[shown - 1].distance) ++shown;
    }
    std::string text;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += near[i].spelling;
        // An alias is followed by its model's name in parentheses; a model's own name stands
        // alone.
        const char* model = kModels[find_named(near[i].spelling).model].name;
        if (std::strcmp(model, near[i].spelling) != 0) text += std::string(" (") + model + ")";
    }
    return text;
}

std::string hex(uint64_t v) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%" PRIX64, v);
    return s;
}

// Shifting a 64-bit value by 64 is undefined, so the full width has its own case. Width 5 gives
// 0x1F.
uint64_t width_mask(uint32_t width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

// Returns the first parameter out of range, or a Problem whose param is null when all are fine.
// The width comes first because the mask for the later fields is made from it.
Problem problem(const QalCrcParams& p) {
    if (p.width < 1 || p.width > 64) return {"width", "1 to 64", p.width, {}};
    if (p.refin > 1) return {"refin", "0 or 1", p.refin, {}};
    if (p.refout > 1) return {"refout", "0 or 1", p.refout, {}};
    const uint64_t mask = width_mask(p.width);
    const std::string of_width = hex(mask) + " for width " + std::to_string(p.width);
    if (p.poly == 0 || (p.poly & ~mask) != 0) {
        Problem pr{"poly", "1 to " + of_width, p.poly, {}};
        // Recognises a poly written with its top term: width 16 and 0x11021 leave 1 after the
        // shift, and the note offers 0x1021. The test for width 64 comes first to keep the shift
        // defined.
        if (p.width < 64 && p.poly >> p.width == 1 && (p.poly & mask) != 0) {
            pr.note = "a model's poly is written without its x^" + std::to_string(p.width) + " term: " +
                      hex(p.poly & mask);
        }
        return pr;
    }
    if ((p.init & ~mask) != 0) return {"init", "0 to " + of_width, p.init, {}};
    if ((p.xorout & ~mask) != 0) return {"xorout", "0 to " + of_width, p.xorout, {}};
    return {};
}

bool is_spec(const std::string& text) { return text.find('=') != std::string::npos; }

bool parse_spec(const std::string& text, Spec& spec, std::string& error) {
    // Starts from defaults, so nothing of an earlier spec survives; after a failure spec may be
    // partly filled.
    spec = Spec{};
    bool has_width = false, has_poly = false;
    std::vector<std::string> seen;
    size_t pos = 0;
    while (pos < text.size()) {
        // Without a further separator the field runs to the end of the text, and pos then steps
        // past it and ends the loop. Neighbouring separators, as in ", ", give empty fields, which
        // are skipped.
        const size_t end = std::min(text.find_first_of(", \t", pos), text.size());
        const std::string field = text.substr(pos, end - pos);
        pos = end + 1;
        if (field.empty()) continue;
        const size_t eq = field.find('=');
        if (eq == std::string::npos) {
            error = "'" + field + "' is not key=value";
            return false;
        }
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            error = key + " given twice";
            return false;
        }
        seen.push_back(key);
        // Skipped before the value would be read as a number, though a repeated name is still
        // refused.
        if (key == "name") continue;  // a label of the catalogue's, not a parameter
        uint64_t v = 0;
        if (key == "refin" || key == "refout") {
            if (value == "true" || value == "1") {
                v = 1;
            } else if (value != "false" && value != "0") {
                error = field + ": must be 0, 1, true or false";
                return false;
            }
        } else if (!number(value, v)) {
            error = field + ": not a number (decimal, or hexadecimal after 0x)";
            return false;
        }
        if (key == "width") {
            // Checked here, before the other fields' ranges depend on it.
            if (v < 1 || v > 64) {
                error = field + ": must be 1 to 64";
                return false;
            }
            // Narrowed only after the range test; otherwise 0x100000008 would pass for width 8.
            spec.params.width = uint32_t(v);
            has_width = true;
        } else if (key == "poly") {
            spec.params.poly = v;
            has_poly = true;
        } else if (key == "init") {
            spec.params.init = v;
        } else if (key == "xorout") {
            spec.params.xorout = v;
        } else if (key == "refin") {
            spec.params.refin = uint32_t(v);
        } else if (key == "refout") {
            spec.params.refout = uint32_t(v);
        } else if (key == "check") {
            spec.has_check = true;
            spec.check = v;
        } else if (key != "residue") {
            // A residue must be a valid number like the others, but it is not stored.
            error = "unknown key '" + key + "' (the keys: width, poly, init, refin, refout, xorout, check, residue, name)";
            return false;
        }
    }
    if (!has_width || !has_poly) {
        error = std::string("no ") + (has_width ? "poly" : "width") + "= (width and poly are needed; init, refin, "
                "refout and xorout are 0 when not given)";
        return false;
    }
    // Judged once all fields are in, so poly may stand before width in the text.
    if (const Problem pr = problem(spec.params); pr.param != nullptr) {
        error = std::string(pr.param) + "=" + hex(pr.value) + ": must be " + pr.range;
        if (!pr.note.empty()) error += " (" + pr.note + ")";
        return false;
    }
    // The check value is no model parameter, so problem() does not see it and its range is tested
    // here.
    if (spec.has_check && (spec.check & ~width_mask(spec.params.width)) != 0) {
        error = "check=" + hex(spec.check) + ": must be 0 to " + hex(width_mask(spec.params.width)) + " for width " +
                std::to_string(spec.params.width);
        return false;
    }
    return true;
}

// Writes the parameters with keys that parse_spec accepts, so the text of a valid model can be
// given back as a spec.
std::string spec_text(const QalCrcParams& p) {
    const int digits = digits_of(p.width);
    char text[160];
    std::snprintf(text, sizeof text, "width=%u,poly=0x%0*" PRIX64 ",init=0x%0*" PRIX64 ",refin=%u,refout=%u,xorout=0x%0*" PRIX64,
                  unsigned(p.width), digits, p.poly, digits, p.init, unsigned(p.refin), unsigned(p.refout), digits,
                  p.xorout);
    return text;
}

}  // namespace qalcrc::models
