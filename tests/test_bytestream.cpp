// SPDX-License-Identifier: MIT
//
// The byte-stream standard CRCs against the bit-by-bit reference, on both
// paths, and their argument checks and use of the gate.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gate.hpp"
#include "guarded.hpp"
#include "qaleh4.h"
#include "reference.hpp"
#include "rows.hpp"

using namespace qal::test;

namespace {

constexpr size_t kMaxLen = 1100;  // past every threshold and many 64-byte passes
constexpr uint32_t kSentinel = 0xA5A5A5A5u;

class ByteStream : public ::testing::TestWithParam<Crc> {};

// Every length up to kMaxLen and the long ones of the sweep, four
// alignments, gate open (folding from 17 bytes) and shut (bitwise), all equal
// to the reference.
TEST_P(ByteStream, EveryLengthAlignmentAndPathMatchesReference) {
    const Crc& m = GetParam();
    Random rnd(m.poly);
    const std::vector<uint8_t> data = rnd.bytes(kLongestSweep);
    std::vector<uint8_t> shifted(kLongestSweep + 8);
    for (size_t len : sweep_lengths(kMaxLen)) {
        const uint32_t want = reference_crc(data.data(), len, m.poly, m.width);
        for (size_t align = 0; align < 4; ++align) {
            std::memcpy(shifted.data() + align, data.data(), len);
            for (int32_t answer : {1, 0}) {
                GateAnswer gate(answer);
                uint32_t got = kSentinel;
                ASSERT_EQ(m.bytes(shifted.data() + align, int32_t(len), &got), crcOk);
                ASSERT_EQ(got, want) << m.name << " len " << len << " align " << align << " gate " << answer;
            }
        }
    }
}

// The last input byte is the last readable byte of memory, and the input is
// read-only: no path reads past it or writes to it.
TEST_P(ByteStream, InputFlushAgainstNoAccessPage) {
    const Crc& m = GetParam();
    Random rnd(~m.poly);
    const std::vector<uint8_t> data = rnd.bytes(kLongestSweep);
    GuardedBuffer guarded(kLongestSweep);
    for (size_t len : sweep_lengths(kMaxLen)) {
        const uint8_t* src = guarded.place(data.data(), len);
        const uint32_t want = reference_crc(data.data(), len, m.poly, m.width);
        for (int32_t answer : {1, 0}) {
            GateAnswer gate(answer);
            uint32_t got = kSentinel;
            ASSERT_EQ(m.bytes(src, int32_t(len), &got), crcOk);
            ASSERT_EQ(got, want) << m.name << " len " << len << " gate " << answer;
        }
    }
}

TEST_P(ByteStream, KnownValues) {
    const Crc& m = GetParam();
    uint32_t crc = kSentinel;
    ASSERT_EQ(m.bytes(qal::catalogue::kCheckInput, 9, &crc), crcOk);
    EXPECT_EQ(crc, m.check);

    // One byte 0x01 gives P without its leading term.
    const uint8_t one = 0x01;
    ASSERT_EQ(m.bytes(&one, 1, &crc), crcOk);
    EXPECT_EQ(crc, uint32_t(m.poly) & ((1u << m.width) - 1));

    // All zeros give zero at every length, on both paths; the upper bits of
    // the stored word are zero whatever was there.
    const std::vector<uint8_t> zeros(300, 0);
    for (int32_t answer : {1, 0}) {
        GateAnswer gate(answer);
        for (int32_t len = 1; len <= 300; ++len) {
            crc = 0xFFFFFFFFu;
            ASSERT_EQ(m.bytes(zeros.data(), len, &crc), crcOk);
            ASSERT_EQ(crc, 0u) << len;
        }
    }
    Random rnd(7);
    const std::vector<uint8_t> data = rnd.bytes(500);
    for (int32_t len : {1, 16, 17, 200, 500}) {
        crc = 0xFFFFFFFFu;
        ASSERT_EQ(m.bytes(data.data(), len, &crc), crcOk);
        EXPECT_EQ(crc >> m.width, 0u) << len;
    }
}

// The gate is asked exactly once, with 0x800, from 17 bytes on; never below
// and never when a check fails.
TEST_P(ByteStream, AsksTheGateOnceFrom17Bytes) {
    const Crc& m = GetParam();
    const std::vector<uint8_t> data(400, 0x5A);
    uint32_t crc;
    for (int32_t answer : {1, 0}) {
        for (int32_t len : {1, 2, 15, 16, 17, 18, 128, 129, 400}) {
            GateAnswer gate(answer);
            ASSERT_EQ(m.bytes(data.data(), len, &crc), crcOk);
            const int64_t want = len >= 17 ? 1 : 0;
            EXPECT_EQ(qalDoubleCalls(), want) << len;
            EXPECT_EQ(qalDoubleCallsWithMask(0x800), want) << len;
        }
    }
    GateAnswer gate(1);
    EXPECT_EQ(m.bytes(nullptr, 100, &crc), crcErrNullPtr);
    EXPECT_EQ(m.bytes(data.data(), 100, nullptr), crcErrNullPtr);
    EXPECT_EQ(m.bytes(data.data(), 0, &crc), crcErrSize);
    EXPECT_EQ(qalDoubleCalls(), 0);
}

// Checks in order: src, crc, then len; a failing check writes nothing.
TEST_P(ByteStream, ChecksInOrderAndWriteNothing) {
    const Crc& m = GetParam();
    const uint8_t data[32] = {1, 2, 3};
    struct Case {
        const uint8_t* src;
        int32_t len;
        bool null_crc;
        CrcStatus want;
    };
    const Case cases[] = {
        {nullptr, 32, false, crcErrNullPtr},     {nullptr, 0, false, crcErrNullPtr},
        {nullptr, -1, true, crcErrNullPtr},      {data, 32, true, crcErrNullPtr},
        {data, 0, true, crcErrNullPtr},          {data, 0, false, crcErrSize},
        {data, -1, false, crcErrSize},           {data, INT32_MIN, false, crcErrSize},
    };
    for (const Case& c : cases) {
        uint32_t crc = kSentinel;
        EXPECT_EQ(m.bytes(c.src, c.len, c.null_crc ? nullptr : &crc), c.want) << c.len;
        EXPECT_EQ(crc, kSentinel);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, ByteStream, ::testing::ValuesIn(members()), RowName());

}  // namespace
