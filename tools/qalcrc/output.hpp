// SPDX-License-Identifier: MIT
//
// qalcrc's output: the lines on standard output, the messages on standard
// error, and the texts of the library's statuses.
#ifndef QALCRC_OUTPUT_HPP
#define QALCRC_OUTPUT_HPP

#include <cstdint>
#include <string>

#include "qaleh4.h"

namespace qalcrc {

extern const char* g_prog;

// printf to standard output.
void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "qalcrc: " and the message on standard error, with a newline.
void complain(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

const char* status_text(CrcStatus s);

// A CRC of `digits` hex digits, as printed: "0x0FAEC8".
std::string hex_crc(uint32_t crc, int digits);
// A polynomial as printed: "0x104C11DB7".
std::string hex_poly(uint64_t poly);

// Hex digits of a CRC of the given width.
inline int digits_of(unsigned width) { return int(width + 3) / 4; }

// The degree of a non-zero polynomial: the index of its highest set bit.
inline int degree_of(uint64_t poly) { return 63 - __builtin_clzll(poly); }

}  // namespace qalcrc

#endif  // QALCRC_OUTPUT_HPP
