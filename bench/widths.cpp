// SPDX-License-Identifier: MIT
//
// The folding widths the benchmark runs: the library's own choice, and each
// narrower width the processor has, forced through the benchmark's builds of
// the libraries (width_control.h), both at once.  A width the processor lacks is skipped
// with a message, never run: the program runs on any AVX2 machine.
#include <cstdio>

#include "bench.hpp"
#include "gate_double.h"
#include "width_control.h"

namespace qal::bench {

Width chosen_width() {
    static const Width w = Width(qalBenchChosenFoldWidth());
    return w;
}

const char* width_name(Width w) {
    switch (w) {
        case Width::x128: return "x128";
        case Width::x256: return "x256";
        case Width::x512: return "x512";
        case Width::chosen: break;
    }
    return width_name(chosen_width());
}

bool has_width(Width w) { return uint32_t(w) <= uint32_t(chosen_width()); }

namespace {

// The widths forced, and what was not, in words.
struct Forced {
    std::vector<Width> widths;
    std::string skipped;
};

const Forced& forced() {
    static const Forced f = [] {
        Forced out;
        for (Width w : {Width::x256, Width::x128}) {
            const std::string n = width_name(w);
            std::string why;
            if (w == chosen_width()) {
                why = n + " folds are the library's own choice here: its rows are the default ones";
            } else if (!has_width(w)) {
                why = "this processor has no " + n + " folds (VPCLMULQDQ with AVX2): no " + n + " rows";
            } else {
                out.widths.push_back(w);
                continue;
            }
            std::fprintf(stderr, "%s\n", why.c_str());
            if (!out.skipped.empty()) out.skipped += "; ";
            out.skipped += why;
        }
        return out;
    }();
    return f;
}

}  // namespace

const std::vector<Width>& forced_widths() { return forced().widths; }

const std::string& skipped_widths() { return forced().skipped; }

std::string forced_name(std::string_view name, Width w) { return std::string(name) + " " + width_name(w); }

namespace {

// Both libraries capped alike: a pair of a qaleh4 function and a qalcrc one
// runs both at the width of its conditions.
void cap_both(uint32_t bytes) {
    qalBenchCapFoldWidth(bytes);
    qalCrcBenchCapFoldWidth(bytes);
}

}  // namespace

Under::Under(Conditions c) {
    qalDoubleSetAnswer(c.gate);
    cap_both(c.width == Width::chosen ? uint32_t(Width::x512) : uint32_t(c.width));
}

Under::~Under() {
    qalDoubleSetAnswer(1);
    cap_both(uint32_t(Width::x512));
}

}  // namespace qal::bench
