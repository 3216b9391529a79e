// SPDX-License-Identifier: MIT
#include "output.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#  include <io.h>
#else
#  include <unistd.h>
#endif

namespace qalcrc {

// Prints the tool's results to stdout and its messages and progress line to stderr. A failed write
// to stdout ends the process with status 1, while the outcome of writes to stderr is not looked
// at. Since stdout may be buffered, an error can surface long after the call that wrote the text,
// so finish_output has to come last: it flushes, looks for earlier errors and closes the stream. A
// progress line is redrawn in place and blanked when its object is destroyed.
const char* g_prog = "qalcrc";

namespace {

[[noreturn]] void write_failed(int err) {
    complain("write error: %s", std::strerror(err));
    std::_Exit(1);  // not exit(): it would flush the failed stream once more
}

// Rate and sizes in binary units: "812.5 MiB".
std::string amount(double bytes) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
    int u = 0;
    // The bound on u keeps the index inside units, so larger sizes stay in PiB. 1536 bytes divide
    // once and give "1.5 KiB".
    while (bytes >= 1024 && u < 5) {
        bytes /= 1024;
        ++u;
    }
    char text[32];
    std::snprintf(text, sizeof text, u == 0 ? "%.0f %s" : "%.1f %s", bytes, units[u]);
    return text;
}

// A time left, to the second below a minute: "7 s", "3 min 05 s",
// "2 h 10 min".
std::string duration(double seconds) {
    // Rounds a started second up: 6.2 becomes 7, and 59.5 becomes 60, which prints as "1 min 00
    // s".
    const uint64_t s = uint64_t(seconds + 0.999);
    char text[48];
    if (s < 60) {
        std::snprintf(text, sizeof text, "%u s", unsigned(s));
    } else if (s < 3600) {
        std::snprintf(text, sizeof text, "%u min %02u s", unsigned(s / 60), unsigned(s % 60));
    } else {
        std::snprintf(text, sizeof text, "%" PRIu64 " h %02u min", s / 3600, unsigned(s % 3600 / 60));
    }
    return text;
}

}  // namespace

void say(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vfprintf(stdout, fmt, ap);
    va_end(ap);
    if (n < 0) write_failed(errno);
}

void flush_output() {
    if (std::fflush(stdout) != 0) write_failed(errno);
}

int finish_output(int rc) {
    flush_output();
    // The error flag stays set after a failed write even when the last flush succeeds. The errno
    // of that write is gone by now, hence the general EIO.
    if (std::ferror(stdout)) write_failed(EIO);
    if (std::fclose(stdout) != 0) write_failed(errno);
    return rc;
}

void complain(const char* fmt, ...) {
    std::fprintf(stderr, "%s: ", g_prog);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
}

bool stderr_is_terminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// next_ is computed from start_, so start_ must be declared before it in the class. The first line
// appears after a second at the earliest, and short runs draw none.
Progress::Progress(const std::string& name, bool wanted)
    : name_(name), on_(wanted && stderr_is_terminal()), start_(Clock::now()), next_(start_ + std::chrono::seconds(1)) {}

void Progress::expect(uint64_t total) {
    total_ = total;
    total_known_ = true;
}

// bytes is the total read so far, not the amount since the last call, as the rate is taken over
// the whole time since start_.
void Progress::update(uint64_t bytes) {
    if (!on_) return;
    const Clock::time_point now = Clock::now();
    if (now < next_) return;
    next_ = now + std::chrono::milliseconds(250);
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // No division by zero: getting past the check against next_ means at least a second has gone
    // by.
    const double rate = double(bytes) / seconds;
    std::string text = amount(double(bytes));
    // A file that grew beyond the size it had at the start shows what is
    // read and the rate, as an input of unknown size does.
    const bool sized = total_known_ && total_ > 0 && bytes <= total_;
    if (sized) {
        char share[64];
        std::snprintf(share, sizeof share, " of %s (%u%%)", amount(double(total_)).c_str(),
                      unsigned(double(bytes) * 100 / double(total_)));
        text += share;
    }
    text += ", " + amount(rate) + "/s";
    if (sized && rate > 0) text += ", " + duration(double(total_ - bytes) / rate) + " left";
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s: %s: %s", g_prog, name_.c_str(), text.c_str());
    // Blanks over what is left of a longer line before.
    const size_t len = size_t(n < 0 ? 0 : n) < sizeof line ? size_t(n) : sizeof line - 1;
    std::fprintf(stderr, "\r%s%*s", line, int(shown_ > len ? shown_ - len : 0), "");
    std::fflush(stderr);
    // Keeps the longest length drawn, so that the destructor blanks the whole width.
    shown_ = len > shown_ ? len : shown_;
}

Progress::~Progress() {
    if (shown_ > 0) std::fprintf(stderr, "\r%*s\r", int(shown_), "");
}

const char* status_text(CrcStatus s) {
    switch (s) {
        case crcOk: return "ok";
        case crcWarnNoOptPoly: return "computed without an optimized-polynomial record";
        case crcErrBadArg: return "the record is for another polynomial";
        case crcErrSize: return "length below 1";
        case crcErrNullPtr: return "null pointer";
        case crcErrBitOffset: return "negative bit offset";
        case crcErrPolyDegree: return "polynomial degree is not 8, 16, 24 or 32";
    }
    return "unknown status";
}

std::string hex_crc(uint64_t crc, int digits) {
    char text[24];
    // digits is a minimum width: 0x1F with 4 digits gives "0x001F", and a longer value is not cut.
    std::snprintf(text, sizeof text, "0x%0*" PRIX64, digits, crc);
    return text;
}

std::string hex_poly(uint64_t poly) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIX64, poly);
    return text;
}

}  // namespace qalcrc
