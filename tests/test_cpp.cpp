// SPDX-License-Identifier: MIT
//
// The C++ face (qaleh4.hpp): the ready generators against the catalogue, the
// byte CRCs over spans, bit views, attach and check and their refusals, the
// one rule for empty input over every catalogue row, bits outside their
// bytes, and combine over every 64-bit length.  The bit-exact CRCs under it
// are swept against the bit-serial model in test_bits3gpp.cpp.
#include "qaleh4.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "catalogue.hpp"
#include "guarded.hpp"
#include "msb_model.hpp"
#include "reference.hpp"

namespace {

using qal::catalogue::kCrcs;
using qal::test::msb_crc;
using qal::test::msb_degree;

constexpr const qal::catalogue::Crc& row_named(std::string_view name) {
    for (const auto& c : kCrcs) {
        if (name == c.name) return c;
    }
    return kCrcs[0];
}

// The polynomials the face hands to the generic CRC for a member's span
// longer than its function takes are the catalogue's: a wrong one would
// show only on spans of 2 GiB and more.
static_assert(row_named("CRC16").poly == QAL_POLY_CRC16 && row_named("CRC24a").poly == QAL_POLY_CRC24A &&
              row_named("CRC24b").poly == QAL_POLY_CRC24B && row_named("CRC24c").poly == QAL_POLY_CRC24C);

// The face's functions for the catalogue's names of them.
struct Member {
    const char* option;
    std::uint32_t (*fn)(std::span<const std::byte>);
};
constexpr Member kMembers[] = {{"crc16", qal::crc16}, {"crc24a", qal::crc24a}, {"crc24b", qal::crc24b},
                               {"crc24c", qal::crc24c}};

// The face's function for a catalogue row, or nullptr for a row that is no
// member.
auto member_fn(const qal::catalogue::Crc& row) -> std::uint32_t (*)(std::span<const std::byte>) {
    for (const Member& m : kMembers) {
        if (row.option != nullptr && std::string_view(row.option) == m.option) return m.fn;
    }
    return nullptr;
}

struct Ready {
    const char* gcrc;
    const qal::bit_crc& (*get)();
};
constexpr Ready kReady[] = {{"gcrc6", qal::gcrc6},     {"gcrc11", qal::gcrc11},   {"gcrc16", qal::gcrc16},
                            {"gcrc24a", qal::gcrc24a}, {"gcrc24b", qal::gcrc24b}, {"gcrc24c", qal::gcrc24c},
                            {"gcrc8", qal::gcrc8}};

std::span<const std::byte> digit_bytes() { return std::as_bytes(std::span(qal::catalogue::kCheckInput)); }

// The status of the crc_error that f throws, crcOk if it throws none; its
// text begins with the status's and goes on to say what was refused.
template <class F>
CrcStatus status(F&& f) {
    try {
        f();
    } catch (const qal::crc_error& e) {
        const std::string what = e.what(), text = std::string(qalStatusText(e.status())) + ": ";
        EXPECT_EQ(what.substr(0, text.size()), text);
        EXPECT_GT(what.size(), text.size() + 8) << what;
        return e.status();
    }
    return crcOk;
}

// The text of the crc_error that f throws.
template <class F>
std::string message(F&& f) {
    try {
        f();
    } catch (const qal::crc_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(CppFace, ReadyGeneratorsMatchTheCatalogue) {
    size_t found = 0;
    for (const auto& row : kCrcs) {
        if (row.gcrc == nullptr) continue;
        SCOPED_TRACE(row.gcrc);
        for (const Ready& r : kReady) {
            if (std::string_view(row.gcrc) != r.gcrc) continue;
            ++found;
            const qal::bit_crc& g = r.get();
            EXPECT_EQ(&g, &r.get());
            EXPECT_EQ(g.poly(), row.poly);
            EXPECT_EQ(g.degree(), msb_degree(g.poly()));
            // Filled by qalBitCrcInit, every byte of it, whatever was there.
            QalBitCrc c;
            std::memset(&c, 0x5A, sizeof c);
            EXPECT_EQ(qalBitCrcInit(&c, g.poly()), crcOk);
            EXPECT_EQ(std::memcmp(&g.record(), &c, sizeof c), 0);
            EXPECT_EQ(g(qal::bit_view(digit_bytes()), row.init), row.check);
        }
    }
    EXPECT_EQ(found, std::size(kReady));
}

TEST(CppFace, SpansViewsAndErrors) {
    const std::span<const std::byte> d = digit_bytes();
    size_t members = 0;
    for (const auto& row : kCrcs) {
        if (const auto fn = member_fn(row)) {
            ++members;
            EXPECT_EQ(fn(d), row.check) << row.name;
        }
    }
    EXPECT_EQ(members, std::size(kMembers));
    const CRCOptPoly rec = qal::make_record(0x107);
    EXPECT_EQ(qal::crc(d, 0x107, &rec), 0xF4u);
    EXPECT_EQ(qal::crc(d, 0x107), 0xF4u);  // bit by bit, without a record
    EXPECT_EQ(qal::crc(d, 0x11021, nullptr, 0xFFFF), 0x29B1u);

    EXPECT_EQ(status([&] { qal::crc(d, 0x1234); }), crcErrPolyDegree);
    EXPECT_EQ(status([&] { qal::crc(d.first(0), 0x1234); }), crcErrPolyDegree);
    EXPECT_EQ(status([&] { qal::crc(d, 0x18005, &rec); }), crcErrBadArg);
    EXPECT_EQ(status([&] { qal::crc(d.first(0), 0x18005, &rec); }), crcErrBadArg);
    EXPECT_EQ(status([&] { qal::make_record(0x61); }), crcErrPolyDegree);
    EXPECT_EQ(status([] { qal::bit_crc(1); }), crcErrPolyDegree);
    EXPECT_EQ(status([] { qal::bit_crc(uint64_t(1) << 33); }), crcErrPolyDegree);
    EXPECT_EQ(status([&] { qal::bit_view(d, 3, 70); }), crcErrSize);
    EXPECT_EQ(status([&] { qal::bit_view(d, 73, 0); }), crcErrSize);
    EXPECT_EQ(status([&] { qal::bit_view(d, 8, 8).subview(1, 8); }), crcErrSize);

    // The 44-bit block: CRC, attach into a span, check; a field that would
    // pass the end of the bytes is refused and writes nothing.
    const qal::bit_crc& g = qal::gcrc24c();
    std::byte block[9] = {};
    std::memcpy(block, qal::catalogue::kCheckInput, 6);
    EXPECT_EQ(g(qal::bit_view(block, 0, 44)), 0x4988C4u);
    EXPECT_EQ(g(qal::bit_view(block).subview(0, 44)), 0x4988C4u);
    EXPECT_EQ(status([&] { g.attach(block, 0, 49); }), crcErrSize);
    EXPECT_EQ(std::to_integer<int>(block[8]), 0);
    g.attach(block, 0, 44);
    EXPECT_EQ(std::to_integer<int>(block[8]), 0x40);
    EXPECT_TRUE(g.check(qal::bit_view(block, 0, 44)));
    block[1] ^= std::byte{1};
    EXPECT_FALSE(g.check(qal::bit_view(block, 0, 44)));
    EXPECT_EQ(status([&] { g.check(qal::bit_view(block, 0, 49)); }), crcErrSize);
    const uint32_t a = g(qal::bit_view(block, 0, 20), 7), b = g(qal::bit_view(block, 20, 24));
    EXPECT_EQ(g.combine(a, b, 24), g(qal::bit_view(block, 0, 44), 7));
}

// Every refusal says which call refused what: the length and where it
// ends, the polynomial and its degree.
TEST(CppFace, ErrorsNameWhatWasRefused) {
    const std::span<const std::byte> d = digit_bytes();
    std::byte block[9] = {};
    const qal::bit_crc& g = qal::gcrc24c();
    const CRCOptPoly rec = qal::make_record(0x107);
    const std::string size = "crcErrSize: a length out of range: ";
    const std::string degree = "crcErrPolyDegree: the polynomial's degree is not allowed here: ";
    EXPECT_EQ(message([&] { qal::bit_view(d, 3, 70); }),
              size + "bit_view: offset 3 + length 70 bits is beyond its bytes (72 bits)");
    EXPECT_EQ(message([&] { qal::bit_view(d, 8, 8).subview(1, 8); }),
              size + "subview: offset 1 + length 8 bits is beyond the view (8 bits)");
    EXPECT_EQ(message([&] { g.attach(block, 70, 3); }),
              size + "attach: offset 70 + length 3 bits is beyond the buffer (72 bits)");
    EXPECT_EQ(message([&] { g.attach(block, 0, 49); }),
              size + "attach: the 24 parity bits from bit 49 are beyond the buffer (72 bits)");
    EXPECT_EQ(message([&] { g.check(qal::bit_view(block, 2, 47)); }),
              size + "check: the 24 parity bits from bit 49 are beyond the view's bytes (72 bits)");
    EXPECT_EQ(message([&] { qal::crc(d, 0x1234); }), degree + "crc: poly 0x1234 (degree 12)");
    EXPECT_EQ(message([&] { qal::make_record(0x61); }), degree + "make_record: poly 0x61 (degree 6)");
    EXPECT_EQ(message([] { qal::bit_crc(uint64_t(1) << 33); }), degree + "bit_crc: poly 0x200000000 (degree 33)");
    EXPECT_EQ(message([&] { qal::crc(d, 0x18005, &rec); }),
              "crcErrBadArg: the record is for another polynomial: crc: poly 0x18005 (degree 16), the record's 0x107 "
              "(degree 8)");
}

// No bytes and no bits: the initial value reduced to the CRC's width, for
// every row of the catalogue, from initial values with bits above the width,
// over spans with and without a pointer and views anywhere in their bytes.
// It is what resuming from it needs: the CRC of a block from the CRC of
// nothing is the block's CRC from the initial value.
TEST(CppFace, EmptyInputGivesTheInitialValueReducedToTheWidth) {
    const std::span<const std::byte> d = digit_bytes();
    const std::span<const std::byte> no_pointer;
    qal::test::Random rnd(41);
    for (const auto& row : kCrcs) {
        SCOPED_TRACE(row.name);
        const uint32_t mask = uint32_t((uint64_t(1) << row.width) - 1);
        const qal::bit_crc g(row.poly);
        for (uint32_t init : {row.init, 0xFFFFFFFFu, uint32_t(rnd.next()), 0u}) {
            const uint32_t want = init & mask;
            if (qal::catalogue::generic(row)) {
                const CRCOptPoly rec = qal::make_record(row.poly);
                for (const std::span<const std::byte> none : {no_pointer, d.first(0), d.last(0)}) {
                    EXPECT_EQ(qal::crc(none, row.poly, nullptr, init), want);
                    EXPECT_EQ(qal::crc(none, row.poly, &rec, init), want);
                }
                EXPECT_EQ(qal::crc(d, row.poly, &rec, qal::crc(no_pointer, row.poly, &rec, init)),
                          qal::crc(d, row.poly, &rec, init));
            }
            for (uint64_t at : {0, 5, 29, 72}) EXPECT_EQ(g(qal::bit_view(d, at, 0), init), want) << at;
            EXPECT_EQ(g(qal::bit_view(), init), want);
            EXPECT_EQ(g(qal::bit_view(d, 3, 61), g(qal::bit_view(d, 3, 0), init)), g(qal::bit_view(d, 3, 61), init));

            // Attach after no bits writes that CRC, p0 first; check agrees.
            std::byte field[6] = {};
            g.attach(field, 3, 0, init);
            const auto* bits = reinterpret_cast<const uint8_t*>(field);
            uint32_t written = 0;
            for (unsigned j = 0; j < row.width; ++j) written = written << 1 | qal::test::msb_bit(bits, 3 + j);
            EXPECT_EQ(written, want);
            EXPECT_TRUE(g.check(qal::bit_view(field, 3, 0), init));
        }
        if (const auto fn = member_fn(row)) {
            EXPECT_EQ(fn(no_pointer), row.init & mask);
            EXPECT_EQ(fn(d.first(0)), row.init & mask);
        }
    }
}

// The C functions have only a pointer and cannot tell a block past the end
// of the caller's bytes; the face knows the size and refuses it before any
// call.  The bytes end at a no-access page, so a read past them faults.
TEST(CppFace, BitsOutsideTheBytesAreRefused) {
    constexpr uint64_t kBits = 8 * 64, kMax = uint64_t(INT64_MAX);
    qal::test::GuardedBuffer guard(64);
    uint8_t* raw = guard.end() - 64;
    for (int i = 0; i < 64; ++i) raw[i] = uint8_t(0x3D * i + 1);
    const std::span<std::byte> buf(reinterpret_cast<std::byte*>(raw), 64);
    const qal::bit_crc& g = qal::gcrc24a();
    const struct {
        uint64_t off, len;
    } outside[] = {{kMax - 7, 7}, {kBits, 1}, {kBits - 1, 2}, {0, kBits + 1}, {kBits + 1, 0},
                   {~uint64_t(0), 0}, {1, ~uint64_t(0)}, {kMax, kMax}};
    for (const auto& k : outside) {
        SCOPED_TRACE(testing::Message() << "offset " << k.off << " length " << k.len);
        EXPECT_EQ(status([&] { qal::bit_view(buf, k.off, k.len); }), crcErrSize);
        EXPECT_EQ(status([&] { g.attach(buf, k.off, k.len); }), crcErrSize);
    }
    // Up to the last bit: read; with the field up to the last bit: written.
    EXPECT_EQ(g(qal::bit_view(buf, 0, kBits)), msb_crc(g.poly(), raw, 0, kBits, 0));
    EXPECT_EQ(g(qal::bit_view(buf, kBits - 1, 1)), msb_crc(g.poly(), raw, kBits - 1, 1, 0));
    EXPECT_EQ(status([&] { g.attach(buf, 5, kBits - 5 - 23); }), crcErrSize);
    EXPECT_EQ(status([&] { g.check(qal::bit_view(buf, 5, kBits - 5 - 23)); }), crcErrSize);
    g.attach(buf, 5, kBits - 5 - 24);
    EXPECT_TRUE(g.check(qal::bit_view(buf, 5, kBits - 5 - 24)));
}

// B of 2^63 bits and more: x^(2^63) is the one power of two that the record
// does not keep.  The values are checked against the C function, which the
// bit-exact test holds against a model, and against splitting the length.
TEST(CppFace, CombineIsExactForEveryLength) {
    constexpr uint64_t kTop = uint64_t(1) << 63;
    EXPECT_EQ(qal::gcrc24a().combine(0x2A, 0, kTop), 0x52C3C6u);
    qal::test::Random rnd(43);
    for (const Ready& r : kReady) {
        SCOPED_TRACE(r.gcrc);
        const qal::bit_crc& g = r.get();
        const uint32_t a = uint32_t(rnd.next()), b = uint32_t(rnd.next());
        for (uint64_t n : {kTop - 1, kTop, kTop + 5, ~uint64_t(0)}) {
            EXPECT_EQ(g.combine(a, b, n), qalBitCrcCombine(&g.record(), a, b, n)) << n;
        }
        EXPECT_EQ(g.combine(g.combine(a, 0, kTop / 2), b, kTop / 2), g.combine(a, b, kTop));
        EXPECT_EQ(g.combine(g.combine(a, 0, kTop), b, kTop - 1), g.combine(a, b, ~uint64_t(0)));
    }
}

}  // namespace
