// SPDX-License-Identifier: MIT
#include "checks.hpp"

#include <cstdio>
#include <string>
#include <utility>

#include "catalogue.hpp"
#include "output.hpp"
#include "qalcrc.h"
#include "qaleh4.h"
#include "qaleh4_bits.h"

namespace qalcrc {
namespace {

using qal::catalogue::Crc;
using qal::catalogue::kCheckInput;
using qal::catalogue::kCrcs;

// The check table's tally: one cell per value computed.
struct Tally {
    int passed = 0, failed = 0;
    // The cell of one value: the CRC as computed, and whether it was right.
    std::string cell(uint64_t crc, unsigned width, bool ok) {
        ++(ok ? passed : failed);
        return hex_crc(crc, digits_of(width)) + (ok ? " ok" : " FAILED");
    }
};

// A standard member's row: its byte-stream function, its bit-stream function
// over the 72 bits, and the bit-stream function over bits 3..68 into a
// destination at bit 5.
void member_row(const Crc& m, Tally& t) {
    const unsigned k = m.width / 8;  // bytes of the CRC
    uint32_t crc = 0;
    const bool bytes_ok = m.bytes(kCheckInput, 9, &crc) == crcOk && crc == m.check;
    const std::string bytes_cell = t.cell(crc, m.width, bytes_ok);
    // Destinations cleared beforehand, a byte longer than any field.
    uint8_t plain[5] = {}, field[5] = {};
    const CrcStatus s = m.bits(kCheckInput, 0, plain, 0, 72);
    crc = uint32_t(plain[0]) | uint32_t(plain[1]) << 8 | uint32_t(plain[2]) << 16;
    const std::string bits_cell = t.cell(crc, m.width, s == crcOk && crc == m.check && plain[k] == 0);
    // Bit j of the CRC lands at bit 5 + j: the bytes of (CRC << 5).
    bool field_ok = m.bits(kCheckInput, 3, field, 5, 69) == crcOk;
    std::string dst;
    for (unsigned i = 0; i < 5; ++i) {
        field_ok = field_ok && field[i] == uint8_t(uint64_t(m.check_bits_3_69) << 5 >> 8 * i);
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", field[i]);
        if (i <= k) dst += byte;
    }
    say("%-7s %-11s %-14s %-14s %s, dst%s\n", m.name, hex_poly(m.poly).c_str(), bytes_cell.c_str(),
        bits_cell.c_str(), t.cell(m.check_bits_3_69, m.width, field_ok).c_str(), dst.c_str());
}

// A row of the generic CRC: with a record from qalsGenCRCOptPoly_8u and
// without one, which a built-in polynomial serves from the library's
// constants and any other bit by bit.
void generic_row(const Crc& c, Tally& t) {
    const bool builtin = c.builtin >= 0;
    CRCOptPoly record;
    uint32_t with = 0, without = 0;
    const bool with_ok = qalsGenCRCOptPoly_8u(int64_t(c.poly), &record) == crcOk &&
                         qalsCRC_8u(kCheckInput, 9, int64_t(c.poly), &record, c.init, &with) == crcOk &&
                         with == c.check;
    const bool without_ok = qalsCRC_8u(kCheckInput, 9, int64_t(c.poly), nullptr, c.init, &without) ==
                                (builtin ? crcOk : crcWarnNoOptPoly) &&
                            without == c.check;
    char init[16];
    std::snprintf(init, sizeof init, "0x%X", c.init);
    say("%-12s %-11s %-14s %-14s %s%s\n", hex_poly(c.poly).c_str(), init, t.cell(with, c.width, with_ok).c_str(),
        t.cell(without, c.width, without_ok).c_str(), builtin ? "built in, " : "", c.name);
}

// A row of the bit-exact face: the CRC of the 72 bits from bit 0, and of the
// same bits copied to bit offset 5 of a buffer, where the parity bits
// attached after them pass qalBitCrcCheck and fail it with one bit flipped.
void bit_exact_row(const Crc& c, Tally& t) {
    QalBitCrc g{};
    uint32_t plain = 0, shifted = 0;
    const bool plain_ok = qalBitCrcInit(&g, c.poly) == crcOk &&
                          qalBitCrc(&g, kCheckInput, 0, 72, c.init, &plain) == crcOk && plain == c.check;
    // Bit q of the input at position q + 5, parity at 77..77+L-1.
    uint8_t buf[16] = {};
    for (size_t i = 0; i <= 9; ++i) {
        buf[i] = uint8_t((i > 0 ? kCheckInput[i - 1] << 3 : 0) | (i < 9 ? kCheckInput[i] >> 5 : 0));
    }
    bool shifted_ok = qalBitCrc(&g, buf, 5, 72, c.init, &shifted) == crcOk && shifted == c.check &&
                      qalBitCrcAttach(&g, buf, 5, 72, c.init) == crcOk && qalBitCrcCheck(&g, buf, 5, 72, c.init) == crcOk;
    buf[(77 + g.degree - 1) / 8] ^= uint8_t(0x80 >> ((77 + g.degree - 1) % 8));  // the last parity bit
    shifted_ok = shifted_ok && qalBitCrcCheck(&g, buf, 5, 72, c.init) == QAL_CRC_MISMATCH;
    char init[16];
    std::snprintf(init, sizeof init, "0x%X", c.init);
    say("%-12s %-11s %-14s %-14s --%s\n", hex_poly(c.poly).c_str(), init, t.cell(plain, c.width, plain_ok).c_str(),
        t.cell(shifted, c.width, shifted_ok).c_str(), c.gcrc);
}

// A model of the catalogue (qalcrc.h): the CRC of the nine bytes in one
// call, and in three pieces through Start, Update and Finish.
void model_row(const QalCrcParams& m, Tally& t) {
    QalCrc c;
    uint64_t whole = 0;
    const bool made = qalCrcInit(&c, &m) == crcOk;
    const bool whole_ok = made && qalCrcCompute(&c, kCheckInput, 9, &whole) == crcOk && whole == m.check;
    uint64_t state = made ? qalCrcStart(&c) : 0;
    bool pieces_ok = made;
    for (const auto& [from, to] : {std::pair{0, 2}, {2, 5}, {5, 9}}) {
        pieces_ok = pieces_ok && qalCrcUpdate(&c, &state, kCheckInput + from, size_t(to - from)) == crcOk;
    }
    const uint64_t pieces = made ? qalCrcFinish(&c, state) : 0;
    const std::string whole_cell = t.cell(whole, m.width, whole_ok);
    say("%-24s %2u  %-22s %s\n", m.name, unsigned(m.width), whole_cell.c_str(),
        t.cell(pieces, m.width, pieces_ok && pieces == m.check).c_str());
}

}  // namespace

int list_models() {
    say("The CRC models of the catalogue (--model NAME), with the CRC of \"123456789\";\n"
        "names and aliases are known in any case.\n\n"
        "%-24s %5s  %-18s %-18s %5s %6s  %-18s %-18s %s\n",
        "name", "width", "poly", "init", "refin", "refout", "xorout", "check", "aliases");
    for (const QalCrcParams& m : qal::catalogue::kModels) {
        std::string aliases;
        for (const auto& a : qal::catalogue::kAliases) {
            if (!qal::catalogue::same_name(a.name, m.name)) continue;
            if (!aliases.empty()) aliases += ", ";
            aliases += a.alias;
        }
        const int d = digits_of(m.width);
        say("%-24s %5u  %-18s %-18s %5u %6u  %-18s %-18s %s\n", m.name, unsigned(m.width), hex_crc(m.poly, d).c_str(),
            hex_crc(m.init, d).c_str(), unsigned(m.refin), unsigned(m.refout), hex_crc(m.xorout, d).c_str(),
            hex_crc(m.check, d).c_str(), aliases.empty() ? "-" : aliases.c_str());
    }
    return 0;
}

int list_builtins() {
    say("Built-in polynomials of the generic CRC (--poly; no record needed)\n"
        "with the CRC of \"123456789\" from init 0:\n");
    // The catalogue's rows by built-in record, each record once with the
    // names of every row it serves.
    for (int index = 0;; ++index) {
        const Crc* first = nullptr;
        std::string note;
        for (const Crc& c : kCrcs) {
            if (c.builtin != index) continue;
            if (first == nullptr) first = &c;
            if (!note.empty()) note += "; ";
            if (c.init != 0) note += "init " + hex_crc(c.init, digits_of(c.width)) + ": ";
            note += c.name;
            if (c.option != nullptr) note += std::string(" (--") + c.option + ")";
        }
        if (first == nullptr) return 0;
        uint32_t crc = 0;
        const CrcStatus s = qalsCRC_8u(kCheckInput, 9, int64_t(first->poly), nullptr, 0, &crc);
        if (s != crcOk) {
            complain("%s: %s", hex_poly(first->poly).c_str(), status_text(s));
            return 1;
        }
        const std::string check = hex_crc(crc, digits_of(first->width));
        say("  %-12s degree %2u  check %-10s  %s\n", hex_poly(first->poly).c_str(), first->width, check.c_str(),
            note.c_str());
    }
}

// The check table's sections: a heading, the rows of the catalogue it takes,
// and how it checks one.
struct Section {
    const char* heading;
    bool (*takes)(const Crc& c);
    void (*row)(const Crc& c, Tally& t);
};
const Section kSections[] = {
    {"The CRC of the nine bytes \"123456789\" by every function and path, against\n"
     "the published values.\n\n"
     "member  polynomial  _8u            _1u, 72 bits   _1u, bits 3..68 into dst at bit 5\n",
     qal::catalogue::member, member_row},
    {"\nqalsCRC_8u: built-in polynomials run on the library's constants with or\n"
     "without a record; others run on a record from qalsGenCRCOptPoly_8u, or bit by\n"
     "bit without one (status crcWarnNoOptPoly).\n\n"
     "polynomial   init        with a record  without one\n",
     qal::catalogue::generic, generic_row},
    {"\nqaleh4_bits.h: the generators of TS 38.212 and TS 36.212 over the 72 bits,\n"
     "most significant bit of each byte first; at bit offset 5 also with the\n"
     "parity bits attached and checked.\n\n"
     "generator    init        bit 0          bit 5, checked\n",
     [](const Crc& c) { return c.gcrc != nullptr; }, bit_exact_row},
};

// Prints the check table; returns the exit status, 1 when a value differs.
int run_checks() {
    Tally t;
    for (const Section& section : kSections) {
        say("%s", section.heading);
        for (const Crc& c : kCrcs) {
            if (section.takes(c)) section.row(c, t);
        }
    }
    say("\nqalcrc.h: every model of the catalogue (--model) over the nine bytes, in one\n"
        "call and in three pieces (Start, Update, Finish), against its check value.\n\n"
        "model                 width  one call               in pieces\n");
    for (const QalCrcParams& m : qal::catalogue::kModels) model_row(m, t);
    if (t.failed == 0) {
        say("\nall %d checks passed\n", t.passed);
        return 0;
    }
    say("\n%d of %d checks FAILED\n", t.failed, t.passed + t.failed);
    return 1;
}

// The version record of the library that was loaded.
int print_version() {
    const VersionRecord* v = qaleGetLibVersion();
    say("qaleh4 %s\n"
        "  name      %s\n"
        "  numbers   %d.%d.%d, revision 0x%08X\n"
        "  target    %.4s\n"
        "  built     %s\n",
        v->version, v->name, int(v->major), int(v->minor), int(v->patch), unsigned(v->revision), v->target,
        v->buildDate);
    return 0;
}

}  // namespace qalcrc
