// SPDX-License-Identifier: MIT
#include "checks.hpp"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "members.hpp"
#include "output.hpp"
#include "qaleh4.h"

namespace qalcrc {
namespace {

// The polynomials the library serves with built-in constants.
struct Builtin {
    uint64_t poly;
    const char* note;
};
const Builtin kBuiltins[] = {
    {0x11023, "CRC16 (--crc16)"},
    {0x11021, "CRC-16/XMODEM; init 0xFFFF: CRC-16/IBM-3740"},
    {0x18BB7, "CRC-16/T10-DIF"},
    {0x1864CFB, "CRC24a (--crc24a), CRC-24/LTE-A"},
    {0x1800063, "CRC24b (--crc24b), CRC-24/LTE-B"},
    {0x1B2B117, "CRC24c (--crc24c)"},
    {0x104C11DB7, "init 0xFFFFFFFF: CRC-32/MPEG-2"},
};

// The input of every check value: the nine ASCII digits.
const uint8_t kCheckInput[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// Generic CRCs with published check values: every built-in polynomial, from
// init 0 and with the initial values of catalogue CRCs, and a polynomial of
// each degree that the library serves from a generated record.
struct GenericCheck {
    uint64_t poly;
    uint32_t init;
    uint32_t want;
    const char* name;
};
const GenericCheck kGenericChecks[] = {
    {0x11023, 0, 0x9867, "CRC16"},
    {0x11021, 0, 0x31C3, "CRC-16/XMODEM"},
    {0x11021, 0xFFFF, 0x29B1, "CRC-16/IBM-3740"},
    {0x18BB7, 0, 0xD0DB, "CRC-16/T10-DIF"},
    {0x1864CFB, 0, 0xCDE703, "CRC24a, CRC-24/LTE-A"},
    {0x1864CFB, 0xB704CE, 0x21CF02, "CRC-24/OPENPGP"},
    {0x1800063, 0, 0x23EF52, "CRC24b, CRC-24/LTE-B"},
    {0x1B2B117, 0, 0xF48279, "CRC24c"},
    {0x104C11DB7, 0, 0x89A1897F, ""},
    {0x104C11DB7, 0xFFFFFFFF, 0x0376E6E7, "CRC-32/MPEG-2"},
    {0x107, 0, 0xF4, "CRC-8/SMBUS"},
    {0x18005, 0, 0xFEE8, "CRC-16/UMTS"},
    {0x15D6DCB, 0xFEDCBA, 0x7979BD, "CRC-24/FLEXRAY-A"},
    {0x1814141AB, 0, 0x3010BF7F, "CRC-32/AIXM"},
};

bool is_builtin(uint64_t poly) {
    for (const Builtin& b : kBuiltins) {
        if (b.poly == poly) return true;
    }
    return false;
}

}  // namespace

int list_builtins() {
    say("Built-in polynomials of the generic CRC (--poly; no record needed)\n"
                "with the CRC of \"123456789\" from init 0:\n");
    for (const Builtin& b : kBuiltins) {
        uint32_t crc = 0;
        const CrcStatus s = qalsCRC_8u(kCheckInput, 9, int64_t(b.poly), nullptr, 0, &crc);
        if (s != crcOk) {
            complain("%s: %s", hex_poly(b.poly).c_str(), status_text(s));
            return 1;
        }
        const int d = degree_of(b.poly);
        char poly[24], check[16];
        std::snprintf(poly, sizeof poly, "0x%" PRIX64, b.poly);
        std::snprintf(check, sizeof check, "0x%0*X", d / 4, crc);
        say("  %-12s degree %2d  check %-10s  %s\n", poly, d, check, b.note);
    }
    return 0;
}

// Prints the check table; returns the exit status, 1 when a value differs.
int run_checks() {
    int passed = 0, failed = 0;
    // One value of the table: the CRC as computed, and whether it was right.
    auto cell = [&](uint32_t crc, int digits, bool ok) {
        ++(ok ? passed : failed);
        char text[32];
        std::snprintf(text, sizeof text, "0x%0*X %s", digits, crc, ok ? "ok" : "FAILED");
        return std::string(text);
    };
    say("The CRC of the nine bytes \"123456789\" by every function and path, against\n"
                "the published values.\n\n"
                "member  polynomial  _8u            _1u, 72 bits   _1u, bits 3..68 into dst at bit 5\n");
    for (const Member& m : kMembers) {
        const int k = m.digits / 2;  // bytes of the CRC
        uint32_t crc = 0;
        const bool bytes_ok = m.bytes(kCheckInput, 9, &crc) == crcOk && crc == m.check;
        const std::string bytes_cell = cell(crc, m.digits, bytes_ok);
        // Destinations cleared beforehand, a byte longer than any field.
        uint8_t plain[5] = {}, field[5] = {};
        const CrcStatus s = m.bits(kCheckInput, 0, plain, 0, 72);
        crc = uint32_t(plain[0]) | uint32_t(plain[1]) << 8 | uint32_t(plain[2]) << 16;
        const std::string bits_cell = cell(crc, m.digits, s == crcOk && crc == m.check && plain[k] == 0);
        // Bit j of the CRC lands at bit 5 + j: the bytes of (CRC << 5).
        bool field_ok = m.bits(kCheckInput, 3, field, 5, 69) == crcOk;
        std::string dst;
        for (int i = 0; i < 5; ++i) {
            field_ok = field_ok && field[i] == uint8_t(uint64_t(m.check_bits_3_69) << 5 >> 8 * i);
            char byte[4];
            std::snprintf(byte, sizeof byte, " %02X", field[i]);
            if (i <= k) dst += byte;
        }
        say("%-7s 0x%-9X %-14s %-14s %s, dst%s\n", m.label, m.poly, bytes_cell.c_str(), bits_cell.c_str(),
                    cell(m.check_bits_3_69, m.digits, field_ok).c_str(), dst.c_str());
    }

    say("\nqalsCRC_8u: built-in polynomials run on the library's constants with or\n"
                "without a record; others run on a record from qalsGenCRCOptPoly_8u, or bit by\n"
                "bit without one (status crcWarnNoOptPoly).\n\n"
                "polynomial   init        with a record  without one\n");
    for (const GenericCheck& c : kGenericChecks) {
        const int digits = degree_of(c.poly) / 4;
        const bool builtin = is_builtin(c.poly);
        CRCOptPoly record;
        uint32_t with = 0, without = 0;
        const bool with_ok = qalsGenCRCOptPoly_8u(int64_t(c.poly), &record) == crcOk &&
                             qalsCRC_8u(kCheckInput, 9, int64_t(c.poly), &record, c.init, &with) == crcOk &&
                             with == c.want;
        const bool without_ok = qalsCRC_8u(kCheckInput, 9, int64_t(c.poly), nullptr, c.init, &without) ==
                                    (builtin ? crcOk : crcWarnNoOptPoly) &&
                                without == c.want;
        char poly[24], init[16];
        std::snprintf(poly, sizeof poly, "0x%" PRIX64, c.poly);
        std::snprintf(init, sizeof init, "0x%X", c.init);
        say("%-12s %-11s %-14s %-14s %s%s%s\n", poly, init, cell(with, digits, with_ok).c_str(),
                    cell(without, digits, without_ok).c_str(), builtin ? "built in" : "",
                    builtin && *c.name != '\0' ? ", " : "", c.name);
    }

    if (failed == 0) {
        say("\nall %d checks passed\n", passed);
        return 0;
    }
    say("\n%d of %d checks FAILED\n", failed, passed + failed);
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
