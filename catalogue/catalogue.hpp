// SPDX-License-Identifier: MIT
//
// The catalogue of CRC definitions: one row per CRC that the library computes
// or is checked against.  The tests, the benchmark and qalcrc (--check,
// --list, its member options) are all driven from this one table, so a CRC
// added here reaches every one of them without another edit.
//
// It names only the public interfaces (qaleh4.h, and the table of CRC
// models over qalcrc.h) and plain values: nothing of the library's
// internals, so that the shipped tool may include it too.
//
// Every row follows the library's convention: the register starts at `init`
// (its low `width` bits), bytes go in most significant bit first, nothing is
// reflected and no final value is xored.  `check` is the CRC of the nine
// ASCII bytes "123456789".  Width, polynomial, initial value and check come
// from the one table of CRC models (qalcrc_models.hpp), by name at compile
// time; the tests compute them independently and hold them against it.
#ifndef QAL_CATALOGUE_HPP
#define QAL_CATALOGUE_HPP

#include <cstddef>
#include <cstdint>

#include "qaleh4.h"
#include "qalcrc_models.hpp"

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

// A row over a model of the table in qalcrc_models.hpp, which gives its
// width, polynomial, initial value and check: no value of a model is kept
// here a second time.  A model outside the library's convention (reflected,
// or with a final xor) makes a row of width 0, which rows_consistent()
// refuses; a name that is not in the table does not compile.
constexpr QalCrcParams model(const char* name) { return kModels[find_model(name)]; }
// A model whose output is not reflected, without its final xor: the
// register itself is then the CRC.
constexpr QalCrcParams without_xorout(QalCrcParams p) {
    p.check ^= p.xorout;
    p.residue = 0;
    p.xorout = 0;
    return p;
}
constexpr Crc row(const char* name, const char* option, const QalCrcParams& m, ByteFn bytes, BitFn bits,
                  uint32_t check_bits_3_69, int builtin, const char* gcrc) {
    const bool convention = m.refin == 0 && m.refout == 0 && m.xorout == 0 && m.width <= 32;
    return {name,  option, convention ? m.width : 0, uint64_t(1) << m.width | m.poly, uint32_t(m.init),
            uint32_t(m.check), bytes, bits, check_bits_3_69, builtin, gcrc};
}
constexpr Crc row(const char* name, int builtin = -1, const char* gcrc = nullptr) {
    return row(name, nullptr, model(name), nullptr, nullptr, 0, builtin, gcrc);
}

// clang-format off
inline constexpr Crc kCrcs[] = {
    //  name       option    model          bytes          bits           3..68     rec gcrc
    row("CRC16",  "crc16",  model("CRC16"),  qalsCRC16_8u,  qalsCRC16_1u,  0x290F,   0, nullptr),
    row("CRC24a", "crc24a", model("CRC24a"), qalsCRC24a_8u, qalsCRC24a_1u, 0x3C48E6, 3, "gcrc24a"),
    row("CRC24b", "crc24b", model("CRC24b"), qalsCRC24b_8u, qalsCRC24b_1u, 0xAAE731, 4, "gcrc24b"),
    row("CRC24c", "crc24c", model("CRC24c"), qalsCRC24c_8u, qalsCRC24c_1u, 0x0FAEC8, 5, "gcrc24c"),
    //  name                 rec gcrc
    row("CRC-16/XMODEM",     1,  "gcrc16"),
    row("CRC-16/IBM-3740",   1),
    row("CRC-16/T10-DIF",    2),
    row("CRC-24/OPENPGP",    3),
    row("CRC-32, init 0", nullptr, without_xorout(model("CRC-32/CKSUM")), nullptr, nullptr, 0, 6, nullptr),
    row("CRC-32/MPEG-2",     6),
    row("CRC-8/SMBUS"),
    row("CRC-16/UMTS"),
    row("CRC-24/FLEXRAY-A"),
    row("CRC-32/AIXM"),
    row("CRC-32/XFER"),
    // The other generators of TS 38.212 5.1 and TS 36.212 5.1.1, served only
    // by the bit-exact face; `check` is the CRC of the 72 bits of "123456789",
    // most significant bit of each byte first.
    row("gCRC6",             -1, "gcrc6"),
    row("gCRC11",            -1, "gcrc11"),
    row("gCRC8",             -1, "gcrc8"),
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
