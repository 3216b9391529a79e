// SPDX-License-Identifier: MIT
//
// The catalogue itself, which every other test, the benchmark and qalcrc
// take their CRC definitions from: its rows against the check values that
// are published for these CRCs independently of this library, against the
// tests' bit-by-bit reference, and its built-in record indices against the
// library's table of built-in records.
#include <gtest/gtest.h>

#include <cstdint>

#include "bit_model.hpp"
#include "generic/records.hpp"
#include "reference.hpp"
#include "rows.hpp"

using namespace qal::test;
using qal::catalogue::kCheckInput;
using qal::catalogue::kCrcs;

namespace {

// Published check values ("123456789", no reflection, no final xor), as the
// CRC catalogues list them and python3-crcmod computes them.  These stand
// here and nowhere else: the catalogue is held against them, not the other
// way round.
struct Published {
    const char* name;
    unsigned width;
    uint64_t poly;
    uint32_t init;
    uint32_t check;
};
constexpr Published kPublished[] = {
    {"CRC-16/XMODEM", 16, 0x11021, 0, 0x31C3},
    {"CRC-16/IBM-3740", 16, 0x11021, 0xFFFF, 0x29B1},
    {"CRC-16/T10-DIF", 16, 0x18BB7, 0, 0xD0DB},
    {"CRC-24/LTE-A", 24, 0x1864CFB, 0, 0xCDE703},
    {"CRC-24/LTE-B", 24, 0x1800063, 0, 0x23EF52},
    {"CRC-24/OPENPGP", 24, 0x1864CFB, 0xB704CE, 0x21CF02},
    {"CRC-32/MPEG-2", 32, 0x104C11DB7, 0xFFFFFFFF, 0x0376E6E7},
    {"CRC-8/SMBUS", 8, 0x107, 0, 0xF4},
    {"CRC-16/UMTS", 16, 0x18005, 0, 0xFEE8},
    {"CRC-24/FLEXRAY-A", 24, 0x15D6DCB, 0xFEDCBA, 0x7979BD},
    {"CRC-32/AIXM", 32, 0x1814141AB, 0, 0x3010BF7F},
    {"CRC-32/XFER", 32, 0x1000000AF, 0, 0xBD0BE338},
};

// Every published CRC is in the catalogue (found by its parameters, which is
// what defines it; the catalogue may name it otherwise), with the published
// check value; and the reference computes the published value too, so that
// the reference the other tests trust is itself held to outside figures.
TEST(Catalogue, AgreesWithPublishedCheckValues) {
    for (const Published& p : kPublished) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(reference_crc(kCheckInput, 9, p.poly, p.width, p.init), p.check);
        int found = 0;
        for (const Crc& c : kCrcs) {
            if (c.width != p.width || c.poly != p.poly || c.init != p.init) continue;
            ++found;
            EXPECT_EQ(c.check, p.check) << c.name;
        }
        EXPECT_GE(found, 1) << "no catalogue row has these parameters";
    }
}

// Every row, also those no catalogue publishes (the library's own 16-bit
// member, CRC24c, ...), against the bit-by-bit reference: the check value and,
// for the members, the check value of bits 3..68.
TEST(Catalogue, EveryRowAgreesWithTheReference) {
    for (const Crc& c : kCrcs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check, reference_crc(kCheckInput, 9, c.poly, c.width, c.init));
        EXPECT_TRUE(c.width == 32 || c.init >> c.width == 0) << "init wider than the register";
        if (c.bits != nullptr) {
            EXPECT_EQ(c.init, 0u) << "the member functions take no initial value";
            EXPECT_EQ(c.check_bits_3_69, bit_reference_crc(kCheckInput, 3, 69, c.poly, c.width));
        } else {
            EXPECT_EQ(c.check_bits_3_69, 0u);
        }
    }
}

// A row's built-in record is the library's record of that polynomial, and a
// row without one names a polynomial that has none; every built-in record is
// in the catalogue.
TEST(Catalogue, BuiltinIndicesMatchTheLibrary) {
    const auto& records = qal::generic::kBuiltinRecords;
    const int count = int(sizeof records / sizeof records[0]);
    for (const Crc& c : kCrcs) {
        SCOPED_TRACE(c.name);
        int index = -1;
        for (int i = 0; i < count; ++i) {
            if (uint64_t(records[i].poly) == c.poly) index = i;
        }
        EXPECT_EQ(c.builtin, index);
        if (c.builtin >= 0) {
            EXPECT_TRUE(qal::catalogue::generic(c));
        }
    }
    for (int i = 0; i < count; ++i) {
        bool listed = false;
        for (const Crc& c : kCrcs) listed = listed || c.builtin == i;
        EXPECT_TRUE(listed) << "built-in record " << i << " has no catalogue row";
    }
}

}  // namespace
