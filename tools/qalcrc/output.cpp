// SPDX-License-Identifier: MIT
#include "output.hpp"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace qalcrc {

const char* g_prog = "qalcrc";

void say(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
}

void complain(const char* fmt, ...) {
    std::fprintf(stderr, "%s: ", g_prog);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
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

std::string hex_crc(uint32_t crc, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, crc);
    return text;
}

std::string hex_poly(uint64_t poly) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIX64, poly);
    return text;
}

}  // namespace qalcrc
