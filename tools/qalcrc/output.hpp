// SPDX-License-Identifier: MIT
//
// qalcrc's output: the lines on standard output, the messages and the
// progress line on standard error, and the texts of the library's statuses.
#ifndef QALCRC_OUTPUT_HPP
#define QALCRC_OUTPUT_HPP

#include <chrono>
#include <cstdint>
#include <string>

#include "models.hpp"
#include "qaleh4.h"

namespace qalcrc {

extern const char* g_prog;

// printf to standard output.  A write that fails ends the program with a
// message and status 1: output that did not arrive is never reported as a
// success.
void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Sends what say() wrote so far (one line per input, so that a reader sees
// each CRC when it is known and a closed pipe ends the run at once).
void flush_output();
// Flushes and closes standard output, then returns rc; a failure on the way
// ends the program as in say().
int finish_output(int rc);

// "qalcrc: " and the message on standard error, with a newline.
void complain(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The progress line of one input on standard error: from about a second
// into the input, the bytes read and the rate (and, when the size is known,
// of how many, the share done and the time left), rewritten in place a few
// times a second and wiped when the input is done.  Only when standard error
// is a terminal and --quiet was not given.
class Progress {
public:
    Progress(const std::string& name, bool wanted);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();
    // The bytes the input will hand over, when they are known beforehand (a
    // regular file).
    void expect(uint64_t total);
    void update(uint64_t bytes);

private:
    using Clock = std::chrono::steady_clock;
    std::string name_;
    bool on_;
    uint64_t total_ = 0;
    bool total_known_ = false;
    Clock::time_point start_, next_;
    size_t shown_ = 0;  // length of the line on the terminal, 0 for none
};

// Whether standard error is a terminal.
bool stderr_is_terminal();

const char* status_text(CrcStatus s);

// A CRC of `digits` hex digits, as printed: "0x0FAEC8".
std::string hex_crc(uint64_t crc, int digits);
// A polynomial as printed: "0x104C11DB7".
std::string hex_poly(uint64_t poly);

using models::digits_of;  // hex digits of a CRC of the given width

// The low `bits` bits of value (bits 1 to 32): an initial value as a CRC of
// that width counts it, and so the CRC of a message of no bits.
inline uint32_t low_bits(uint32_t value, unsigned bits) { return uint32_t(value & ((uint64_t(1) << bits) - 1)); }

}  // namespace qalcrc

#endif  // QALCRC_OUTPUT_HPP
