// SPDX-License-Identifier: MIT
//
// qalcrc's bit-exact CRCs (--gcrc*, --bit-poly): the CRCs of TS 38.212 and
// TS 36.212 over a block of bits numbered most significant bit first, at any
// bit offset of an input and of any length, read as a stream.
#ifndef QALCRC_BITEXACT_HPP
#define QALCRC_BITEXACT_HPP

#include <string>
#include <vector>

#include "inputs.hpp"
#include "options.hpp"
#include "qaleh4_bits.h"

namespace qalcrc {

// One generator asked for: its label in the output and its record.
struct Generator {
    std::string label;  // "gCRC24C", "gCRC-0x61"
    QalBitCrc record;
};

// The label of a catalogue row's generator: "gcrc24c" -> "gCRC24C".
std::string generator_label(const char* gcrc);

// The generators the options ask for, each record made once; a refused
// --bit-poly ends the program with status 2.
std::vector<Generator> prepare_generators(const BitExact& x);

// The line of one input in the bit-exact mode; false (with a message) when
// the input does not hold the block, or --verify finds other parity bits.
bool bit_exact_line(const Options& o, const std::vector<Generator>& gens, const Input& in, std::string& line);

}  // namespace qalcrc

#endif  // QALCRC_BITEXACT_HPP
