// SPDX-License-Identifier: MIT
//
// qalcrc's command line: what to compute, over which inputs.
#ifndef QALCRC_OPTIONS_HPP
#define QALCRC_OPTIONS_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "inputs.hpp"
#include "qalcrc.h"
#include "qaleh4.h"

namespace qalcrc {

// The generic CRC: --poly, --init, --no-record.  --init is also the initial
// value of the bit-exact CRCs.
struct Generic {
    bool on = false;          // --poly given
    uint64_t poly = 0;
    uint32_t init = 0;
    bool use_record = true;   // off with --no-record: the bitwise kernel
    CRCOptPoly record{};
    unsigned degree = 0;      // of poly, once the record is built
    int digits = 0;           // hex digits of the CRC
};

// Bit strings: --bits, --src-offset, --dst-offset.
struct BitString {
    bool on = false;  // --bits given
    int32_t bit_len = 0;
    int32_t src_offset = 0;
    int32_t dst_offset = 0;
};

// Bit-exact CRCs over MSB-first bit strings: --gcrc*, --bit-poly,
// --bit-offset, --bit-len, --verify, --attach.
struct BitExact {
    std::vector<bool> chosen;  // per catalogue row, by its gcrc name
    bool poly_on = false;      // --bit-poly given
    uint64_t poly = 0;
    int64_t offset = 0;        // the first bit of the block
    int64_t len = -1;          // its length; -1: to the end of the input
    bool verify = false;       // the block is followed by its parity bits
    bool attach = false;       // show the parity bits written after the block
    bool on() const;           // a generator was chosen
};

// A CRC model of qalcrc.h: --model NAME (a name or alias of the catalogue)
// or --model width=...,poly=... (a model of the caller's own).
struct Model {
    std::string label;      // as printed: the catalogue's spelling, or the model's notation
    QalCrcParams params{};
    bool has_check = false;  // check=, verified before the inputs are read
    uint64_t check = 0;
    QalCrc crc;              // made by prepare_models
};

struct Options {
    // What to do: CRCs of the inputs, or one of the modes that take no input.
    enum Mode { Crcs, Help, List, ListModels, Check, Version } mode = Crcs;
    std::vector<bool> chosen;  // per catalogue row: the members to compute
    bool any_member = false;
    std::vector<Input> inputs;
    Generic generic;
    std::vector<Model> models;  // --model, in the order given
    BitString bits;
    BitExact bit_exact;
    bool quiet = false;  // no progress line
    bool sums = false;   // -c: the inputs are lists of qalcrc's lines to check
    // The options of the command line as given, so that an option that
    // needs another is refused whatever its value.
    std::vector<std::string> given_options;
    bool given(const std::string& name) const;
};

// Parses the command line; a usage error ends the program with status 2.
// Calls nothing of the library.
Options parse_options(int argc, char** argv);

// Builds the generic CRC's record (which also checks the degree of its
// polynomial); a refused polynomial ends the program with status 2.
void prepare_generic(Generic& g);

// Makes each --model's model and verifies its check=; a model that does not
// give its check value ends the program with status 2.
void prepare_models(std::vector<Model>& models);

// The model of a --model value, or of a label of qalcrc's lines; false with
// the reason when there is none.
bool model_named(const std::string& text, Model& m, std::string& why);

void usage();

}  // namespace qalcrc

#endif  // QALCRC_OPTIONS_HPP
