// SPDX-License-Identifier: MIT
//
// qalcrc -c: the lines that qalcrc printed, read back from lists and checked
// against the inputs they name, as sha256sum -c does with its own: a line
// per input, "NAME: OK" or "NAME: FAILED", and exit status 1 on any
// mismatch, unreadable input or line that is not one qalcrc prints.
#ifndef QALCRC_SUMS_HPP
#define QALCRC_SUMS_HPP

#include <string>
#include <vector>

#include "bitexact.hpp"
#include "inputs.hpp"
#include "options.hpp"

namespace qalcrc {

// How qalcrc makes the CRC fields of one input's line ("CRC24a 0xCDE703  "),
// without the name; false (with a message) when the input could not be used.
using LineFn = bool (*)(const Options& o, const std::vector<Generator>& gens, const Input& in, std::string& line);

// -c: checks every line of the lists o.inputs (standard input when none was
// given), each CRC-0x... and gCRC field from o.generic.init; returns the exit
// status.
int check_sums(const Options& o, LineFn line_of);

}  // namespace qalcrc

#endif  // QALCRC_SUMS_HPP
