// SPDX-License-Identifier: MIT
//
// The CRC models of qalcrc.h as a person names them, shared by qalcrc
// (--model, -c) and the Python module (qaleh4.Crc): a name or alias of the
// catalogue, in any case, with the closest names when there is no such
// model; a caller's model in the notation "width=32,poly=0x04C11DB7,...";
// and the parameter a model of its own gets out of range, with that range.
// Plain C++ over the catalogue's table, calling nothing of the library (the
// Python module runs it before its processor check has been made at all).
#ifndef QALCRC_TOOL_MODELS_HPP
#define QALCRC_TOOL_MODELS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qalcrc.h"

namespace qalcrc::models {

// A name or alias of the catalogue: the index of its model in kModels and
// the name as the catalogue spells it ("crc-32c" -> "CRC-32C").
struct Named {
    int model = -1;  // -1: no model of that name
    const char* spelling = nullptr;
};
Named find_named(const char* name);

// The names and aliases nearest to an unknown name, the nearest first, at
// most `count`: those that hold it (letters in any case) before the rest,
// then by edit distance, each alias followed by its model's name:
// "CRC-32C (CRC-32/ISCSI), CRC-32, CRC-32D (CRC-32/BASE91-D)".
std::string closest_names(const std::string& name, size_t count = 3);

// The largest value of a parameter of `width` bits (1 to 64), as written in
// messages and labels: "0xFFFFFFFF".
std::string hex(uint64_t v);
uint64_t width_mask(uint32_t width);

// The first parameter of p that qalCrcInit refuses, in qalCrcInit's order
// of checks, and the values it takes; `param` null when there is none.
struct Problem {
    const char* param = nullptr;  // "width", "refin", "refout", "poly", "init", "xorout"
    std::string range;            // "1 to 64", "0 or 1", "1 to 0xFFFF for width 16"
    uint64_t value = 0;           // what it got
    // For a poly written with its x^width term, as qaleh4.h's functions
    // take it: "a model's poly is written without its x^16 term: 0x8005".
    std::string note;
};
Problem problem(const QalCrcParams& p);

// A model in the notation of the published catalogue: key=value fields
// apart by commas or blanks, the keys width and poly required, init,
// refin, refout and xorout 0 when not given (refin and refout take 0, 1,
// true or false; numbers are decimal or hexadecimal after 0x), check the
// CRC of "123456789" that the model must give (verified where the library
// runs), residue and name accepted and not used.
struct Spec {
    QalCrcParams params{};
    bool has_check = false;
    uint64_t check = 0;
};
// Whether text is written in that notation rather than as a name (it holds
// an '=').
bool is_spec(const std::string& text);
// Parses text into spec; on failure the reason ("poly=0x1FFFF: must be 1
// to 0xFFFF (width 16)", "unknown key 'wdth'"), and spec is meaningless.
bool parse_spec(const std::string& text, Spec& spec, std::string& error);
// A model's parameters written in that notation, the same text for the same
// model whatever notation it was given in, with no blank (so that it is one
// field of qalcrc's lines): "width=16,poly=0x8005,init=0x0000,refin=1,
// refout=1,xorout=0x0000".
std::string spec_text(const QalCrcParams& p);

// Hex digits of a CRC of the given width.
inline int digits_of(unsigned width) { return int(width + 3) / 4; }

// Every name and alias of the catalogue, models first, in the table's order.
std::vector<const char*> all_names();

}  // namespace qalcrc::models

#endif  // QALCRC_TOOL_MODELS_HPP
