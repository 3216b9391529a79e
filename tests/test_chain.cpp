// SPDX-License-Identifier: MIT
//
// qalCrcChain (qaleh4.h), the one chaining of qalsCRC_8u under every face
// (qaleh4_bits.h, qaleh4.hpp, the Python module, qalcrc): every catalogue row
// of the generic CRC against the bit-by-bit reference, with the member's own
// function for the first call and without, from several initial values, on
// bytes that end at the last readable byte; the rule for empty input; every
// status, with nothing written on a refusal; and blocks beyond what one call
// takes (2^31 bytes and more), against the definition.
#include "qaleh4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catalogue.hpp"
#include "guarded.hpp"
#include "huge.hpp"
#include "reference.hpp"

namespace {

using qal::catalogue::kCrcs;
using qal::test::Random;

// CRC24a's byte function, counting the lengths it is called with: which
// bytes the member served and which the generic CRC.
std::vector<int32_t> g_member_calls;
CrcStatus counted_crc24a(const uint8_t* src, int32_t len, uint32_t* crc) {
    g_member_calls.push_back(len);
    return qalsCRC24a_8u(src, len, crc);
}

constexpr uint32_t kUntouched = 0xA5A5A5A5u;

TEST(Chain, EveryRowAsTheReferenceGivesIt) {
    const size_t lengths[] = {1, 2, 3, 4, 15, 16, 17, 31, 32, 127, 128, 129, 255, 256, 257, 1000, 4097, 70001};
    Random rnd(0xC4A1);
    std::vector<uint8_t> bytes(70001);
    for (auto& b : bytes) b = uint8_t(rnd.next());
    qal::test::GuardedBuffer guard(bytes.size());
    for (const auto& row : kCrcs) {
        if (!qal::catalogue::generic(row)) continue;
        SCOPED_TRACE(row.name);
        CRCOptPoly rec;
        ASSERT_EQ(qalsGenCRCOptPoly_8u(int64_t(row.poly), &rec), crcOk);
        const bool builtin = row.builtin >= 0;
        for (size_t n : lengths) {
            const uint8_t* p = guard.place(bytes.data(), n);
            for (uint32_t init : {0u, row.init, uint32_t(rnd.next())}) {
                SCOPED_TRACE(testing::Message() << n << " bytes from init " << init);
                const uint32_t want = qal::test::reference_crc(p, n, row.poly, row.width, init);
                uint32_t crc = kUntouched;
                EXPECT_EQ(qalCrcChain(p, n, int64_t(row.poly), &rec, init, row.bytes, &crc), crcOk);
                EXPECT_EQ(crc, want);
                crc = kUntouched;
                EXPECT_EQ(qalCrcChain(p, n, int64_t(row.poly), nullptr, init, nullptr, &crc),
                          builtin ? crcOk : crcWarnNoOptPoly);
                EXPECT_EQ(crc, want);
            }
        }
    }
}

// The member serves the first call when the register starts at 0, and only
// then; the generic CRC the rest.
TEST(Chain, TheMemberServesTheFirstCallFromInitZero) {
    const uint8_t* digits = qal::catalogue::kCheckInput;
    uint32_t crc = 0;
    g_member_calls.clear();
    EXPECT_EQ(qalCrcChain(digits, 9, QAL_POLY_CRC24A, nullptr, 0, counted_crc24a, &crc), crcOk);
    EXPECT_EQ(crc, 0xCDE703u);
    EXPECT_EQ(g_member_calls, std::vector<int32_t>{9});
    g_member_calls.clear();
    EXPECT_EQ(qalCrcChain(digits, 9, QAL_POLY_CRC24A, nullptr, 0x123456, counted_crc24a, &crc), crcOk);
    EXPECT_EQ(crc, qal::test::reference_crc(digits, 9, QAL_POLY_CRC24A, 24, 0x123456));
    EXPECT_TRUE(g_member_calls.empty());
    EXPECT_EQ(qalCrcChain(digits, 0, QAL_POLY_CRC24A, nullptr, 0, counted_crc24a, &crc), crcOk);
    EXPECT_EQ(crc, 0u);
    EXPECT_TRUE(g_member_calls.empty());
}

// No bytes: the initial value reduced to the width, after the refusals a
// call over bytes makes; src may be null then.
TEST(Chain, EmptyInputGivesTheInitialValueReducedToTheWidth) {
    const uint8_t byte = 0;
    for (const auto& row : kCrcs) {
        if (!qal::catalogue::generic(row)) continue;
        SCOPED_TRACE(row.name);
        CRCOptPoly rec;
        ASSERT_EQ(qalsGenCRCOptPoly_8u(int64_t(row.poly), &rec), crcOk);
        const uint32_t want = uint32_t(0xFEDCBA98u & ((uint64_t(1) << row.width) - 1));
        for (const uint8_t* src : {static_cast<const uint8_t*>(nullptr), &byte}) {
            uint32_t crc = kUntouched;
            EXPECT_EQ(qalCrcChain(src, 0, int64_t(row.poly), &rec, 0xFEDCBA98u, nullptr, &crc), crcOk);
            EXPECT_EQ(crc, want);
            crc = kUntouched;
            EXPECT_EQ(qalCrcChain(src, 0, int64_t(row.poly), nullptr, 0xFEDCBA98u, nullptr, &crc),
                      row.builtin >= 0 ? crcOk : crcWarnNoOptPoly);
            EXPECT_EQ(crc, want);
        }
    }
}

TEST(Chain, RefusalsWriteNothing) {
    const uint8_t* digits = qal::catalogue::kCheckInput;
    CRCOptPoly rec107;
    ASSERT_EQ(qalsGenCRCOptPoly_8u(0x107, &rec107), crcOk);
    const struct {
        const uint8_t* src;
        size_t len;
        int64_t poly;
        const CRCOptPoly* rec;
        bool to_crc;
        CrcStatus want;
    } cases[] = {
        {digits, 9, 0x107, &rec107, false, crcErrNullPtr},
        {digits, 0, 0x107, &rec107, false, crcErrNullPtr},
        {nullptr, 9, 0x107, &rec107, true, crcErrNullPtr},
        {digits, 9, 0x1021, nullptr, true, crcErrPolyDegree},
        {digits, 0, 0x1021, nullptr, true, crcErrPolyDegree},
        {digits, 9, int64_t(uint64_t(1) << 63 | 0x107), nullptr, true, crcErrPolyDegree},
        {digits, 9, 0x18005, &rec107, true, crcErrBadArg},
        {digits, 0, 0x18005, &rec107, true, crcErrBadArg},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "poly " << std::hex << k.poly << std::dec << ", " << k.len << " bytes");
        uint32_t crc = kUntouched;
        EXPECT_EQ(qalCrcChain(k.src, k.len, k.poly, k.rec, 0, nullptr, k.to_crc ? &crc : nullptr), k.want);
        EXPECT_EQ(crc, kUntouched);
    }
}

// Beyond one call: 2^31 + 77 bytes, three calls of 2^30, 2^30 and 77 bytes
// (the member serving the first), with bits set on both sides of each
// boundary and at both ends.
TEST(Chain, BlocksBeyondOneCall) {
    constexpr size_t kChunk = size_t(1) << 30, kBytes = 2 * kChunk + 77;
    qal::test::HugeBlock block(kBytes);
    if (!block.ok()) GTEST_SKIP() << "no room to map " << kBytes << " bytes";
    for (uint64_t q : {uint64_t(0), uint64_t(13), 8 * uint64_t(kChunk) - 1, 8 * uint64_t(kChunk),
                       16 * uint64_t(kChunk) - 3, 16 * uint64_t(kChunk) + 5, 8 * uint64_t(kBytes) - 1}) {
        block.set(q);
    }
    const uint64_t bits = 8 * uint64_t(kBytes);
    uint32_t crc = 0;
    g_member_calls.clear();
    EXPECT_EQ(qalCrcChain(block.data(), kBytes, QAL_POLY_CRC24A, nullptr, 0, counted_crc24a, &crc), crcOk);
    EXPECT_EQ(crc, block.crc(QAL_POLY_CRC24A, 0, bits, 0));
    EXPECT_EQ(g_member_calls, std::vector<int32_t>{int32_t(kChunk)});

    CRCOptPoly rec;
    ASSERT_EQ(qalsGenCRCOptPoly_8u(0x1814141AB, &rec), crcOk);
    EXPECT_EQ(qalCrcChain(block.data(), kBytes, 0x1814141AB, &rec, 0x12345678, nullptr, &crc), crcOk);
    EXPECT_EQ(crc, block.crc(0x1814141AB, 0, bits, 0x12345678));
    // From the second byte: the calls' boundaries fall elsewhere among the
    // set bits.
    EXPECT_EQ(qalCrcChain(block.data() + 1, kBytes - 1, 0x104C11DB7, nullptr, 0xFFFFFFFF, nullptr, &crc), crcOk);
    EXPECT_EQ(crc, block.crc(0x104C11DB7, 8, bits - 8, 0xFFFFFFFF));
}

}  // namespace
