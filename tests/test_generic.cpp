// SPDX-License-Identifier: MIT
//
// The generic CRC: record generator, the eight-lane kernel on records and on
// the built-in constants of 0x18BB7, the bitwise kernel, and qalsCRC_8u's
// checks and dispatch, all against the bit-by-bit reference.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gate.hpp"
#include "generic/kernels.hpp"
#include "generic/records.hpp"
#include "guarded.hpp"
#include "qaleh4.h"
#include "reference.hpp"
#include "rows.hpp"

using namespace qal::test;
using qal::generic::kBuiltinRecords;
using qal::generic::ownCRCBitwise;
using qal::generic::ownCRCFold18BB7;
using qal::generic::ownCRCFoldRecord;

namespace {

constexpr size_t kMaxLen = 700;  // every path edge of the kernel, five eight-lane passes
constexpr uint32_t kSentinel = 0xA5A5A5A5u;
constexpr int kRecordBytes = 92;  // what the generator writes

unsigned degree_of(uint64_t poly) { return unsigned(63 - __builtin_clzll(poly)); }

CRCOptPoly generated(uint64_t poly) {
    CRCOptPoly rec;
    std::memset(&rec, 0x5A, sizeof rec);
    EXPECT_EQ(qalsGenCRCOptPoly_8u(int64_t(poly), &rec), crcOk) << std::hex << poly;
    return rec;
}

// A generated record whose unread parts (fold[17], fold[18], reserved bytes)
// hold garbage: the kernel must not depend on them.
CRCOptPoly scribbled(uint64_t poly, Random& rnd) {
    CRCOptPoly rec = generated(poly);
    rec.fold[17] = uint32_t(rnd.next());
    rec.fold[18] = uint32_t(rnd.next());
    const uint32_t junk = uint32_t(rnd.next());
    std::memcpy(rec.reserved, &junk, sizeof junk);
    return rec;
}

// Random polynomials of every degree, with and without the x^0 term.
std::vector<uint64_t> random_polynomials(Random& rnd, int per_kind) {
    std::vector<uint64_t> polys;
    for (unsigned d : {8u, 16u, 24u, 32u}) {
        for (bool x0 : {true, false}) {
            for (int i = 0; i < per_kind; ++i) {
                uint64_t p = (uint64_t(1) << d) | (rnd.next() & ((uint64_t(1) << d) - 1));
                p = x0 ? p | 1 : p & ~uint64_t(1);
                polys.push_back(p);
            }
        }
    }
    return polys;
}

// A check value of the generic CRC: a catalogue row as it stands, or with
// the initial value's bits at and above the degree set (they must not
// matter), or one case the catalogue has no row for.
struct CheckValue {
    std::string name;
    uint64_t poly;
    uint32_t init;
    uint32_t crc;
    int builtin;  // index of the built-in record, -1 for none
};
void PrintTo(const CheckValue& c, std::ostream* os) { *os << c.name; }

std::vector<CheckValue> check_values() {
    std::vector<CheckValue> v;
    for (const Crc& c : generic_rows()) {
        v.push_back({identifier(c), c.poly, c.init, c.check, c.builtin});
        if (c.width < 32) {
            v.push_back({identifier(c) + "_high_init_bits", c.poly, c.init | ~uint32_t(0) << c.width, c.check,
                         c.builtin});
        }
    }
    // The fixed-constant kernel of 0x18BB7 from a register of all ones.
    v.push_back({"T10_DIF_poly_init_FFFF", 0x18BB7, 0xFFFF, 0x8E3C, qal::generic::kRecord18BB7});
    return v;
}

class GenericCheckValue : public ::testing::TestWithParam<CheckValue> {};

// "123456789" through every path that can serve each row: the exported
// function with no record, with a generated record and (built-in
// polynomials) with a record of another polynomial; and each kernel directly.
TEST_P(GenericCheckValue, OnEveryPath) {
    const CheckValue& c = GetParam();
    const uint8_t* digits = qal::catalogue::kCheckInput;
    const CRCOptPoly other = generated(0x1A2EB);
    const CRCOptPoly rec = generated(c.poly);
    const uint32_t d = degree_of(c.poly);
    const int64_t poly = int64_t(c.poly);
    uint32_t crc = kSentinel;

    EXPECT_EQ(qalsCRC_8u(digits, 9, poly, nullptr, c.init, &crc), c.builtin >= 0 ? crcOk : crcWarnNoOptPoly);
    EXPECT_EQ(crc, c.crc);
    crc = kSentinel;
    EXPECT_EQ(qalsCRC_8u(digits, 9, poly, &rec, c.init, &crc), crcOk);
    EXPECT_EQ(crc, c.crc);
    if (c.builtin >= 0) {
        crc = kSentinel;
        EXPECT_EQ(qalsCRC_8u(digits, 9, poly, &other, c.init, &crc), crcOk);
        EXPECT_EQ(crc, c.crc);
        crc = kSentinel;
        ownCRCFoldRecord(digits, c.init, 9, d, &kBuiltinRecords[c.builtin], &crc);
        EXPECT_EQ(crc, c.crc);
    }
    if (c.poly == 0x18BB7) {
        crc = kSentinel;
        ownCRCFold18BB7(digits, c.init, 9, d, nullptr, &crc);
        EXPECT_EQ(crc, c.crc);
    }
    crc = kSentinel;
    ownCRCFoldRecord(digits, c.init, 9, d, &rec, &crc);
    EXPECT_EQ(crc, c.crc);
    crc = kSentinel;
    ownCRCBitwise(digits, 9, c.poly, c.init, &crc);
    EXPECT_EQ(crc, c.crc);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GenericCheckValue, ::testing::ValuesIn(check_values()),
                         [](const auto& info) { return info.param.name; });

// Random polynomials and initial values: the record kernel (four
// alignments), the bitwise kernel and the reference agree at every length.
// The initial value's bits at and above d are random and, flipped, change
// nothing; the record's unread fields hold garbage.
TEST(GenericCrc, RandomPolynomialsMatchReferenceAtEveryLength) {
    Random rnd(0x6E6572696367);
    const std::vector<uint8_t> data = rnd.bytes(kLongestSweep);
    std::vector<uint8_t> shifted(kLongestSweep + 3);
    for (uint64_t p : random_polynomials(rnd, 2)) {
        const unsigned d = degree_of(p);
        const uint32_t high = d == 32 ? 0 : ~uint32_t(0) << d;
        const uint32_t init = uint32_t(rnd.next());
        const CRCOptPoly rec = scribbled(p, rnd);
        for (size_t len : sweep_lengths(kMaxLen)) {
            SCOPED_TRACE(testing::Message() << std::hex << "poly 0x" << p << " init 0x" << init << std::dec
                                            << " len " << len);
            const uint32_t want = reference_crc(data.data(), len, p, d, init);
            uint32_t crc = kSentinel;
            ASSERT_EQ(qalsCRC_8u(data.data(), int32_t(len), int64_t(p), &rec, init, &crc), crcOk);
            ASSERT_EQ(crc, want);
            crc = kSentinel;
            ASSERT_EQ(qalsCRC_8u(data.data(), int32_t(len), int64_t(p), nullptr, init ^ high, &crc),
                      crcWarnNoOptPoly);
            ASSERT_EQ(crc, want);
            for (size_t align = 1; align <= 3; ++align) {
                std::memcpy(shifted.data() + align, data.data(), len);
                crc = kSentinel;
                ownCRCFoldRecord(shifted.data() + align, init ^ high, int32_t(len), d, &rec, &crc);
                ASSERT_EQ(crc, want) << "align " << align;
            }
        }
    }
}

// The built-in polynomials through qalsCRC_8u and the bitwise kernel; the
// fixed-constant kernel equals the record kernel with built-in record 2 at
// every length (0 included) and initial value.
TEST(GenericCrc, BuiltinPolynomialsMatchReferenceAtEveryLength) {
    Random rnd(0x6275696C74);
    const std::vector<uint8_t> data = rnd.bytes(kLongestSweep);
    for (const CRCOptPoly& builtin : kBuiltinRecords) {
        const uint64_t p = uint64_t(builtin.poly);
        const unsigned d = degree_of(p);
        for (size_t len : sweep_lengths(kMaxLen)) {
            const uint32_t init = uint32_t(rnd.next());
            const uint32_t want = reference_crc(data.data(), len, p, d, init);
            uint32_t crc = kSentinel;
            ASSERT_EQ(qalsCRC_8u(data.data(), int32_t(len), builtin.poly, nullptr, init, &crc), crcOk);
            ASSERT_EQ(crc, want) << std::hex << p << std::dec << " len " << len;
            crc = kSentinel;
            ownCRCBitwise(data.data(), int32_t(len), p, init, &crc);
            ASSERT_EQ(crc, want) << std::hex << p << std::dec << " len " << len;
        }
    }
    const CRCOptPoly& rec2 = kBuiltinRecords[qal::generic::kRecord18BB7];
    for (size_t len = 0; len <= kMaxLen; ++len) {
        for (uint32_t init : {0u, 0xFFFFu, 0xFFFFFFFFu, uint32_t(rnd.next())}) {
            uint32_t fixed = kSentinel, record = ~kSentinel;
            ownCRCFold18BB7(data.data(), init, int32_t(len), 16, nullptr, &fixed);
            ownCRCFoldRecord(data.data(), init, int32_t(len), 16, &rec2, &record);
            ASSERT_EQ(fixed, record) << "len " << len << " init " << std::hex << init;
        }
    }
}

// Inputs whose last byte is the last readable byte of memory, read-only, on
// every path: no kernel reads past the end (or writes to the input).
TEST(GenericCrc, InputFlushAgainstNoAccessPage) {
    Random rnd(0x6775617264);
    const std::vector<uint8_t> data = rnd.bytes(kLongestSweep);
    GuardedBuffer guarded(kLongestSweep);
    std::vector<uint64_t> polys = random_polynomials(rnd, 1);
    for (const CRCOptPoly& builtin : kBuiltinRecords) polys.push_back(uint64_t(builtin.poly));
    for (uint64_t p : polys) {
        const unsigned d = degree_of(p);
        const uint32_t init = uint32_t(rnd.next());
        const CRCOptPoly rec = generated(p);
        for (size_t len : sweep_lengths(kMaxLen)) {
            const uint8_t* src = guarded.place(data.data(), len);
            const uint32_t want = reference_crc(data.data(), len, p, d, init);
            uint32_t crc = kSentinel;
            ASSERT_GE(qalsCRC_8u(src, int32_t(len), int64_t(p), &rec, init, &crc), crcOk);
            ASSERT_EQ(crc, want) << std::hex << p << std::dec << " len " << len;
            crc = kSentinel;
            ownCRCFoldRecord(src, init, int32_t(len), d, &rec, &crc);
            ASSERT_EQ(crc, want) << std::hex << p << std::dec << " len " << len;
            crc = kSentinel;
            ownCRCBitwise(src, int32_t(len), p, init, &crc);
            ASSERT_EQ(crc, want) << std::hex << p << std::dec << " len " << len;
            if (p == 0x18BB7) {
                crc = kSentinel;
                ownCRCFold18BB7(src, init, int32_t(len), 16, nullptr, &crc);
                ASSERT_EQ(crc, want) << "len " << len;
            }
        }
    }
}

// One byte 0x01 gives P without its leading term, zeros give zero, and the
// bits of the result word above d are zero, on both kernels.
TEST(GenericCrc, KnownValuesOfBothKernels) {
    const uint8_t one = 0x01;
    const std::vector<uint8_t> zeros(300, 0);
    for (uint64_t p : {uint64_t(0x1894A), uint64_t(0x1A2EB), uint64_t(0x1FF00), uint64_t(0x100000000),
                       uint64_t(0x1FFFFFFFF), uint64_t(0x1E7)}) {
        const uint32_t d = degree_of(p);
        const uint32_t low = uint32_t(p & ((uint64_t(1) << d) - 1));
        const CRCOptPoly rec = generated(p);
        uint32_t crc = kSentinel;
        ownCRCFoldRecord(&one, 0, 1, d, &rec, &crc);
        EXPECT_EQ(crc, low) << std::hex << p;
        crc = kSentinel;
        ownCRCBitwise(&one, 1, p, 0, &crc);
        EXPECT_EQ(crc, low) << std::hex << p;
        for (int32_t len = 1; len <= 300; ++len) {
            crc = kSentinel;
            ownCRCFoldRecord(zeros.data(), 0, len, d, &rec, &crc);
            ASSERT_EQ(crc, 0u) << std::hex << p << std::dec << " len " << len;
            crc = kSentinel;
            ownCRCBitwise(zeros.data(), len, p, 0, &crc);
            ASSERT_EQ(crc, 0u) << std::hex << p << std::dec << " len " << len;
        }
        // A length of 0, which no caller passes, leaves init mod 2^d.
        crc = kSentinel;
        ownCRCFoldRecord(zeros.data(), 0xFFFFFFFF, 0, d, &rec, &crc);
        EXPECT_EQ(crc, d == 32 ? 0xFFFFFFFF : (1u << d) - 1);
    }
}

// The generator at run time writes the first 92 bytes of each built-in record
// (for 0x1864CFB the published example) and leaves the reserved bytes alone;
// one record is reused, so each call replaces the previous contents.
TEST(OptPolyRecord, GeneratorMatchesBuiltinRecordsAndKeepsReservedBytes) {
    CRCOptPoly rec;
    std::memset(&rec, 0xC3, sizeof rec);
    for (const CRCOptPoly& builtin : kBuiltinRecords) {
        ASSERT_EQ(qalsGenCRCOptPoly_8u(builtin.poly, &rec), crcOk);
        EXPECT_EQ(std::memcmp(&rec, &builtin, kRecordBytes), 0) << std::hex << builtin.poly;
        for (uint8_t b : rec.reserved) EXPECT_EQ(b, 0xC3);
        for (uint8_t b : builtin.reserved) EXPECT_EQ(b, 0);
    }
    ASSERT_EQ(qalsGenCRCOptPoly_8u(0x1864CFB, &rec), crcOk);
    EXPECT_EQ(rec.mu, 0x1F845FE24u);
    EXPECT_EQ(rec.fold[0], 0xD9FE8C00u);
    EXPECT_EQ(rec.fold[8], 0x08289A00u);
    EXPECT_EQ(rec.fold[16], 0xAEE5D500u);
    EXPECT_EQ(rec.fold[18], 0x21342700u);

    // x^d alone: x^e mod x^32 is 0 for every e >= 32, and x^64 / x^32 = x^32.
    for (uint64_t p : {0x100ull, 0x10000ull, 0x1000000ull, 0x100000000ull}) {
        ASSERT_EQ(qalsGenCRCOptPoly_8u(int64_t(p), &rec), crcOk);
        EXPECT_EQ(uint64_t(rec.poly), p);
        EXPECT_EQ(rec.mu, 0x100000000u);
        for (uint32_t f : rec.fold) EXPECT_EQ(f, 0u) << std::hex << p;
    }
    for (uint64_t p : {0x1FFull, 0x1FF00ull, 0x1FFFFFFFFull}) {
        EXPECT_EQ(qalsGenCRCOptPoly_8u(int64_t(p), &rec), crcOk) << std::hex << p;
        EXPECT_EQ(uint64_t(rec.poly), p);
    }
    for (uint8_t b : rec.reserved) EXPECT_EQ(b, 0xC3);
}

// A failing check returns its status and leaves the record untouched; the
// null check comes first.
TEST(OptPolyRecord, BadArgumentsLeaveTheRecordUntouched) {
    CRCOptPoly rec, before;
    std::memset(&rec, 0x3C, sizeof rec);
    before = rec;
    for (int64_t p : {int64_t(0), int64_t(1), int64_t(0xFF), int64_t(0x180F), int64_t(0x200000000),
                      int64_t(0x200000001), INT64_MIN, int64_t(-1), INT64_MIN | 0x11021}) {
        EXPECT_EQ(qalsGenCRCOptPoly_8u(p, &rec), crcErrPolyDegree) << std::hex << p;
        EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0) << std::hex << p;
        EXPECT_EQ(qalsGenCRCOptPoly_8u(p, nullptr), crcErrNullPtr);
    }
    EXPECT_EQ(qalsGenCRCOptPoly_8u(0x11021, nullptr), crcErrNullPtr);
}

// qalsCRC_8u's checks in order; every failing one leaves the result word as
// it was.  Bad degrees fail with and without a record, also one whose poly
// field matches.
TEST(GenericCrc, ChecksInOrderAndWriteNothingOnFailure) {
    const uint8_t data[32] = {1, 2, 3};
    CRCOptPoly matching = generated(0x18005);
    const CRCOptPoly other = generated(0x1A2EB);
    auto check = [&](const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, bool null_crc,
                     CrcStatus want) {
        uint32_t crc = kSentinel;
        EXPECT_EQ(qalsCRC_8u(src, len, poly, rec, 0, null_crc ? nullptr : &crc), want)
            << std::hex << "poly 0x" << poly << std::dec << " len " << len;
        EXPECT_EQ(crc, kSentinel);
    };
    check(nullptr, 32, 0x18005, nullptr, false, crcErrNullPtr);
    check(nullptr, 0, 0, nullptr, false, crcErrNullPtr);
    check(nullptr, -1, 0x3, &other, true, crcErrNullPtr);
    check(data, 32, 0x11021, nullptr, true, crcErrNullPtr);
    check(data, 0, 0x3, nullptr, true, crcErrNullPtr);
    check(data, 0, 0x11021, nullptr, false, crcErrSize);
    check(data, -1, 0, nullptr, false, crcErrSize);
    check(data, INT32_MIN, 0x180F, &other, false, crcErrSize);
    check(data, 32, 0x18005, &other, false, crcErrBadArg);
    for (int64_t bad : {int64_t(0), int64_t(0x3), int64_t(0x180F), int64_t(0x200000001), INT64_MIN,
                        int64_t(-1), INT64_MIN | 0x11021, int64_t(0x18005) | (int64_t(1) << 40)}) {
        check(data, 32, bad, nullptr, false, crcErrPolyDegree);
        check(data, 32, bad, &other, false, crcErrPolyDegree);
        matching.poly = bad;  // a record that claims the bad polynomial
        check(data, 32, bad, &matching, false, crcErrPolyDegree);
    }
}

// A built-in polynomial is served with its own constants whatever record is
// passed (none, another polynomial's, or garbage under the right poly), and
// neither function asks the processor-feature gate, open or shut.
TEST(GenericCrc, BuiltinsIgnoreTheRecordAndNothingAsksTheGate) {
    Random rnd(0x67617465);
    const std::vector<uint8_t> data = rnd.bytes(400);
    CRCOptPoly garbage;
    for (uint32_t& f : garbage.fold) f = uint32_t(rnd.next());
    garbage.mu = rnd.next();
    const CRCOptPoly other = generated(0x1A2EB);
    for (int32_t answer : {0, 1}) {
        GateAnswer gate(answer);
        for (const CRCOptPoly& builtin : kBuiltinRecords) {
            const uint64_t p = uint64_t(builtin.poly);
            garbage.poly = builtin.poly;
            for (int32_t len : {1, 15, 16, 17, 100, 256, 400}) {
                const uint32_t want = reference_crc(data.data(), size_t(len), p, degree_of(p), 0x1234567);
                for (const CRCOptPoly* rec : {static_cast<const CRCOptPoly*>(nullptr), &other,
                                              static_cast<const CRCOptPoly*>(&garbage)}) {
                    uint32_t crc = kSentinel;
                    ASSERT_EQ(qalsCRC_8u(data.data(), len, builtin.poly, rec, 0x1234567, &crc), crcOk);
                    ASSERT_EQ(crc, want) << std::hex << p << std::dec << " len " << len;
                }
            }
        }
        CRCOptPoly rec;
        ASSERT_EQ(qalsGenCRCOptPoly_8u(0x18005, &rec), crcOk);
        uint32_t crc;
        ASSERT_EQ(qalsCRC_8u(data.data(), 400, 0x18005, &rec, 0, &crc), crcOk);
        ASSERT_EQ(qalsCRC_8u(data.data(), 400, 0x18005, nullptr, 0, &crc), crcWarnNoOptPoly);
        EXPECT_EQ(qalDoubleCalls(), 0) << "gate answer " << answer;
    }
}

}  // namespace
