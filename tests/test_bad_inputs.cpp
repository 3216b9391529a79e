// SPDX-License-Identifier: MIT
//
// Every function, every bad input of its argument checks: the status of the
// first failing check, and nothing read, written or asked.
//
// The inputs that a failing call must not read (the source; the record when
// the polynomial is refused first) point into a no-access page, so reading
// them faults.  The outputs (the result word, the destination field, the
// generator's record) lie in a read-only page filled with a pattern, so
// writing them faults, and the pattern is compared afterwards all the same.
// The gate's test double counts the questions: a failing call asks none.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gate.hpp"
#include "guarded.hpp"
#include "qaleh4.h"
#include "rows.hpp"

using namespace qal::test;

namespace {

enum class Family { Bytes, Bits, Generic, Generator };

struct Function {
    std::string name;
    Family family;
    qal::catalogue::ByteFn bytes;
    qal::catalogue::BitFn bits;
};
void PrintTo(const Function& f, std::ostream* os) { *os << f.name; }

// Both functions of every standard member of the catalogue, the generic CRC
// and the record generator.
std::vector<Function> functions() {
    std::vector<Function> v;
    for (const Crc& c : members()) v.push_back({"qals" + identifier(c) + "_8u", Family::Bytes, c.bytes, nullptr});
    for (const Crc& c : members()) v.push_back({"qals" + identifier(c) + "_1u", Family::Bits, nullptr, c.bits});
    v.push_back({"qalsCRC_8u", Family::Generic, nullptr, nullptr});
    v.push_back({"qalsGenCRCOptPoly_8u", Family::Generator, nullptr, nullptr});
    return v;
}

// Where a pointer argument points.
enum class Ptr {
    Null,
    Unreadable,  // a no-access page: the call must not touch it
    Output,      // the read-only, patterned output area
    Foreign,     // a readable record of another polynomial (read-only)
    Matching,    // a readable record whose poly equals the poly argument
    HighBits,    // a readable record whose poly differs from it only in bit 40
};

struct Case {
    Ptr src = Ptr::Unreadable;  // source bytes
    Ptr out = Ptr::Output;      // crc / dst / the generator's record
    int32_t len = 9;            // len, or bitLen
    int32_t src_off = 0;
    int32_t dst_off = 0;
    int64_t poly = 0x11021;
    Ptr rec = Ptr::Null;        // qalsCRC_8u's optPoly
    CrcStatus want;
};

constexpr int64_t kBit63 = INT64_MIN;

// The checks of each family, in order, with the first failing one deciding.
const std::vector<Case> kBytesCases = {
    {.src = Ptr::Null, .want = crcErrNullPtr},
    {.src = Ptr::Null, .len = 0, .want = crcErrNullPtr},
    {.src = Ptr::Null, .out = Ptr::Null, .len = INT32_MIN, .want = crcErrNullPtr},
    {.out = Ptr::Null, .want = crcErrNullPtr},
    {.out = Ptr::Null, .len = -1, .want = crcErrNullPtr},
    {.len = 0, .want = crcErrSize},
    {.len = -1, .want = crcErrSize},
    {.len = INT32_MIN, .want = crcErrSize},
};

const std::vector<Case> kBitsCases = {
    {.src = Ptr::Null, .len = 8, .want = crcErrNullPtr},
    {.src = Ptr::Null, .len = 0, .src_off = -1, .dst_off = -1, .want = crcErrNullPtr},
    {.out = Ptr::Null, .len = 8, .want = crcErrNullPtr},
    {.out = Ptr::Null, .len = INT32_MIN, .src_off = INT32_MIN, .dst_off = INT32_MIN, .want = crcErrNullPtr},
    {.len = 0, .want = crcErrSize},
    {.len = -1, .want = crcErrSize},
    {.len = INT32_MIN, .want = crcErrSize},
    // The bit count is checked before the offsets.
    {.len = 0, .src_off = -1, .want = crcErrSize},
    {.len = INT32_MIN, .src_off = INT32_MIN, .dst_off = INT32_MIN, .want = crcErrSize},
    {.len = 8, .src_off = -1, .want = crcErrBitOffset},
    {.len = 8, .dst_off = -1, .want = crcErrBitOffset},
    {.len = 1, .src_off = INT32_MIN, .want = crcErrBitOffset},
    {.len = INT32_MAX, .dst_off = INT32_MIN, .want = crcErrBitOffset},
    {.len = 8, .src_off = INT32_MIN, .dst_off = INT32_MIN, .want = crcErrBitOffset},
};

const std::vector<Case> kGenericCases = {
    {.src = Ptr::Null, .want = crcErrNullPtr},
    {.src = Ptr::Null, .len = 0, .poly = 0, .rec = Ptr::Unreadable, .want = crcErrNullPtr},
    {.src = Ptr::Null, .out = Ptr::Null, .len = INT32_MIN, .poly = kBit63, .want = crcErrNullPtr},
    {.out = Ptr::Null, .want = crcErrNullPtr},
    {.out = Ptr::Null, .len = -1, .poly = 0x180F, .rec = Ptr::Unreadable, .want = crcErrNullPtr},
    {.len = 0, .want = crcErrSize},
    {.len = -1, .want = crcErrSize},
    {.len = INT32_MIN, .want = crcErrSize},
    // The length is checked before the polynomial and the record.
    {.len = 0, .poly = 0, .rec = Ptr::Unreadable, .want = crcErrSize},
    {.len = INT32_MIN, .poly = kBit63, .rec = Ptr::Unreadable, .want = crcErrSize},
    // Degrees other than 8, 16, 24, 32 are refused before the record is
    // looked at, also when the record's poly matches.
    {.poly = 0, .want = crcErrPolyDegree},
    {.poly = 0, .rec = Ptr::Unreadable, .want = crcErrPolyDegree},
    {.poly = 0x1, .rec = Ptr::Unreadable, .want = crcErrPolyDegree},
    {.poly = 0x3, .want = crcErrPolyDegree},
    {.poly = 0xFF, .rec = Ptr::Unreadable, .want = crcErrPolyDegree},
    {.poly = 0x180F, .want = crcErrPolyDegree},
    {.poly = 0x180F, .rec = Ptr::Matching, .want = crcErrPolyDegree},
    {.poly = 0x200000001, .rec = Ptr::Unreadable, .want = crcErrPolyDegree},
    {.poly = kBit63, .want = crcErrPolyDegree},
    {.poly = kBit63 | 0x11021, .rec = Ptr::Unreadable, .want = crcErrPolyDegree},
    {.poly = kBit63 | 0x18005, .rec = Ptr::Matching, .want = crcErrPolyDegree},
    {.poly = -1, .rec = Ptr::Matching, .want = crcErrPolyDegree},
    // A valid polynomial that is not built in, with a record of another one:
    // the comparison is of all 64 bits.
    {.poly = 0x18005, .rec = Ptr::Foreign, .want = crcErrBadArg},
    {.poly = 0x1000000AF, .rec = Ptr::Foreign, .want = crcErrBadArg},
    {.poly = 0x18005, .rec = Ptr::HighBits, .want = crcErrBadArg},
};

const std::vector<Case> kGeneratorCases = {
    {.out = Ptr::Null, .poly = 0x11021, .want = crcErrNullPtr},
    {.out = Ptr::Null, .poly = 0, .want = crcErrNullPtr},
    {.out = Ptr::Null, .poly = kBit63, .want = crcErrNullPtr},
    {.poly = 0, .want = crcErrPolyDegree},
    {.poly = 0x1, .want = crcErrPolyDegree},
    {.poly = 0xFF, .want = crcErrPolyDegree},
    {.poly = 0x180F, .want = crcErrPolyDegree},
    {.poly = 0x200000000, .want = crcErrPolyDegree},
    {.poly = kBit63, .want = crcErrPolyDegree},
    {.poly = kBit63 | 0x11021, .want = crcErrPolyDegree},
    {.poly = -1, .want = crcErrPolyDegree},
};

const std::vector<Case>& cases_of(Family f) {
    switch (f) {
        case Family::Bytes: return kBytesCases;
        case Family::Bits: return kBitsCases;
        case Family::Generic: return kGenericCases;
        default: return kGeneratorCases;
    }
}

std::string describe(const Case& c) {
    return "len " + std::to_string(c.len) + " srcOff " + std::to_string(c.src_off) + " dstOff " +
           std::to_string(c.dst_off) + " poly " + std::to_string(c.poly) + " src " +
           std::to_string(int(c.src)) + " out " + std::to_string(int(c.out)) + " rec " +
           std::to_string(int(c.rec));
}

class BadInputs : public ::testing::TestWithParam<Function> {
protected:
    static constexpr size_t kOut = sizeof(CRCOptPoly);  // room for the largest output

    BadInputs() : unreadable_(1), output_(kOut), records_(sizeof(CRCOptPoly)) {
        for (size_t i = 0; i < kOut; ++i) pattern_[i] = uint8_t(0xA5 ^ (i * 37));
        out_ = const_cast<uint8_t*>(output_.place(pattern_, kOut));
    }

    // A read-only record: one generated for another polynomial, or one
    // whose poly field is `poly` itself or `poly` with bit 40 flipped (its
    // other fields are the pattern).
    const CRCOptPoly* record(Ptr kind, int64_t poly) {
        CRCOptPoly r;
        std::memcpy(&r, pattern_, sizeof r);
        if (kind == Ptr::Foreign) {
            EXPECT_EQ(qalsGenCRCOptPoly_8u(0x18003, &r), crcOk);
        } else {
            r.poly = kind == Ptr::Matching ? poly : poly ^ (int64_t(1) << 40);
        }
        return reinterpret_cast<const CRCOptPoly*>(records_.place(reinterpret_cast<const uint8_t*>(&r), sizeof r));
    }

    CrcStatus call(const Function& f, const Case& c) {
        const uint8_t* src = c.src == Ptr::Null ? nullptr : unreadable_.end();
        uint8_t* out = c.out == Ptr::Null ? nullptr : out_;
        // The result word and the record are aligned: the area ends at a
        // page boundary and is 96 bytes long.
        auto* crc = reinterpret_cast<uint32_t*>(out == nullptr ? nullptr : out + kOut - 4);
        const CRCOptPoly* rec = c.rec == Ptr::Null         ? nullptr
                                : c.rec == Ptr::Unreadable ? reinterpret_cast<const CRCOptPoly*>(unreadable_.end())
                                                           : record(c.rec, c.poly);
        switch (f.family) {
            case Family::Bytes: return f.bytes(src, c.len, crc);
            case Family::Bits: return f.bits(src, c.src_off, out, c.dst_off, c.len);
            case Family::Generic: return qalsCRC_8u(src, c.len, c.poly, rec, 0xFFFFFFFFu, crc);
            default: return qalsGenCRCOptPoly_8u(c.poly, reinterpret_cast<CRCOptPoly*>(out));
        }
    }

    GuardedBuffer unreadable_;  // only its no-access guard page is used
    GuardedBuffer output_;
    GuardedBuffer records_;
    uint8_t pattern_[kOut];
    uint8_t* out_;
};

TEST_P(BadInputs, FirstFailingCheckDecidesAndNothingIsTouched) {
    const Function& f = GetParam();
    const VersionRecord* version = qaleGetLibVersion();
    for (const Case& c : cases_of(f.family)) {
        SCOPED_TRACE(describe(c));
        GateAnswer gate(1);
        EXPECT_EQ(call(f, c), c.want);
        EXPECT_EQ(std::memcmp(out_, pattern_, kOut), 0) << "an output was written";
        EXPECT_EQ(qalDoubleCalls(), 0) << "the gate was asked";
    }
    // The eleventh function takes no input that could be bad; the failing
    // calls changed nothing that it reports.
    EXPECT_EQ(qaleGetLibVersion(), version);
    EXPECT_EQ(version->major, 2022);
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, BadInputs, ::testing::ValuesIn(functions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
