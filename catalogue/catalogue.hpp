// SPDX-License-Identifier: MIT
//
// The catalogue of CRC definitions: one row per CRC that the library computes
// or is checked against.  The tests, the benchmark and qalcrc (--check,
// --list, its member options) are all driven from this one table, so a CRC
// added here reaches every one of them without another edit.
//
// It names only the public interface (qaleh4.h) and plain values: nothing of
// the library's internals, so that the shipped tool may include it too.
//
// Every row follows the library's convention: the register starts at `init`
// (its low `width` bits), bytes go in most significant bit first, nothing is
// reflected and no final value is xored.  `check` is the CRC of the nine
// ASCII bytes "123456789".  The values of this table are the library's own
// statement; a test holds the independently published ones against it.
#ifndef QAL_CATALOGUE_HPP
#define QAL_CATALOGUE_HPP

#include <cstddef>
#include <cstdint>

#include "qaleh4.h"

namespace qal::catalogue {

// The byte-stream and bit-stream functions of a standard member.
using ByteFn = CrcStatus (*)(const uint8_t*, int32_t, uint32_t*);
using BitFn = CrcStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t);

struct Crc {
    const char* name;     // as printed: "CRC24a", "CRC-16/XMODEM"
    const char* option;   // qalcrc's member option without the dashes ("crc24a"), or nullptr
    unsigned width;       // the degree of poly
    uint64_t poly;        // the generator with its leading term
    uint32_t init;        // initial register value
    uint32_t check;       // CRC of "123456789"
    ByteFn bytes;         // the member's byte-stream function, or nullptr
    BitFn bits;           // the member's bit-stream function, or nullptr
    // With `bits`: the CRC of "123456789" with source offset 3 over 69 bits
    // (bit positions 3..68 counted from bit 0 of the first byte).
    uint32_t check_bits_3_69;
    int builtin;          // index of qalsCRC_8u's built-in record for poly, or -1
    // The bit-exact 3GPP face's name for this generator ("gcrc24a"), or
    // nullptr when poly is not one of the generators of TS 38.212/36.212.
    const char* gcrc;
};

// clang-format off
inline constexpr Crc kCrcs[] = {
    // name               option    w   poly         init        check       bytes          bits           3..68     rec gcrc
    {"CRC16",             "crc16",  16, 0x11023,     0,          0x9867,     qalsCRC16_8u,  qalsCRC16_1u,  0x290F,    0, nullptr},
    {"CRC24a",            "crc24a", 24, 0x1864CFB,   0,          0xCDE703,   qalsCRC24a_8u, qalsCRC24a_1u, 0x3C48E6,  3, "gcrc24a"},
    {"CRC24b",            "crc24b", 24, 0x1800063,   0,          0x23EF52,   qalsCRC24b_8u, qalsCRC24b_1u, 0xAAE731,  4, "gcrc24b"},
    {"CRC24c",            "crc24c", 24, 0x1B2B117,   0,          0xF48279,   qalsCRC24c_8u, qalsCRC24c_1u, 0x0FAEC8,  5, "gcrc24c"},
    {"CRC-16/XMODEM",     nullptr,  16, 0x11021,     0,          0x31C3,     nullptr,       nullptr,       0,         1, "gcrc16"},
    {"CRC-16/IBM-3740",   nullptr,  16, 0x11021,     0xFFFF,     0x29B1,     nullptr,       nullptr,       0,         1, nullptr},
    {"CRC-16/T10-DIF",    nullptr,  16, 0x18BB7,     0,          0xD0DB,     nullptr,       nullptr,       0,         2, nullptr},
    {"CRC-24/OPENPGP",    nullptr,  24, 0x1864CFB,   0xB704CE,   0x21CF02,   nullptr,       nullptr,       0,         3, nullptr},
    {"CRC-32, init 0",    nullptr,  32, 0x104C11DB7, 0,          0x89A1897F, nullptr,       nullptr,       0,         6, nullptr},
    {"CRC-32/MPEG-2",     nullptr,  32, 0x104C11DB7, 0xFFFFFFFF, 0x0376E6E7, nullptr,       nullptr,       0,         6, nullptr},
    {"CRC-8/SMBUS",       nullptr,   8, 0x107,       0,          0xF4,       nullptr,       nullptr,       0,        -1, nullptr},
    {"CRC-16/UMTS",       nullptr,  16, 0x18005,     0,          0xFEE8,     nullptr,       nullptr,       0,        -1, nullptr},
    {"CRC-24/FLEXRAY-A",  nullptr,  24, 0x15D6DCB,   0xFEDCBA,   0x7979BD,   nullptr,       nullptr,       0,        -1, nullptr},
    {"CRC-32/AIXM",       nullptr,  32, 0x1814141AB, 0,          0x3010BF7F, nullptr,       nullptr,       0,        -1, nullptr},
    {"CRC-32/XFER",       nullptr,  32, 0x1000000AF, 0,          0xBD0BE338, nullptr,       nullptr,       0,        -1, nullptr},
    // The other generators of TS 38.212 5.1 and TS 36.212 5.1.1, served only
    // by the bit-exact face; `check` is the CRC of the 72 bits of "123456789",
    // most significant bit of each byte first.
    {"gCRC6",             nullptr,   6, 0x61,        0,          0x15,       nullptr,       nullptr,       0,        -1, "gcrc6"},
    {"gCRC11",            nullptr,  11, 0xE21,       0,          0x5CA,      nullptr,       nullptr,       0,        -1, "gcrc11"},
    {"gCRC8",             nullptr,   8, 0x19B,       0,          0xEA,       nullptr,       nullptr,       0,        -1, "gcrc8"},
};
// clang-format on
inline constexpr size_t kCrcCount = sizeof kCrcs / sizeof kCrcs[0];

// The nine ASCII digits whose CRC is every row's `check`.
inline constexpr uint8_t kCheckInput[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// Whether the generic CRC qalsCRC_8u takes the row's polynomial (degree 8,
// 16, 24 or 32); the other rows are served only by the bit-exact face.
constexpr bool generic(const Crc& c) { return c.width == 8 || c.width == 16 || c.width == 24 || c.width == 32; }
// Whether the row is a standard member with byte- and bit-stream functions.
constexpr bool member(const Crc& c) { return c.bytes != nullptr; }

// Each row's width is the degree of its polynomial.
constexpr bool rows_consistent() {
    for (const Crc& c : kCrcs) {
        if (c.width < 1 || c.width > 32 || (c.poly >> c.width) != 1) return false;
    }
    return true;
}
static_assert(rows_consistent());

// Every member has both functions and a qalcrc option, and no other row has
// any.  For the tests to check at run time: whether a function's address is
// null is no constant expression where the compiler may not assume that
// functions lie away from address 0 (GCC with any sanitizer).
constexpr bool members_complete() {
    for (const Crc& c : kCrcs) {
        if ((c.bytes == nullptr) != (c.bits == nullptr) || (c.bytes != nullptr) != (c.option != nullptr)) return false;
    }
    return true;
}

}  // namespace qal::catalogue

#endif  // QAL_CATALOGUE_HPP
