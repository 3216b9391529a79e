// SPDX-License-Identifier: MIT
//
// The bit-stream standard CRCs against the independent model of the whole
// rule (bit_model.hpp): which source bits take part, the bit-by-bit CRC of the
// resulting message, and where the CRC bits land in a destination that
// already holds a random pattern.  Every path is reached through the gate's
// test double.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "bit_model.hpp"
#include "gate.hpp"
#include "guarded.hpp"
#include "qaleh4.h"
#include "reference.hpp"
#include "rows.hpp"

using namespace qal::test;

namespace {

// A destination area whose last byte is the last writable byte before a
// no-access page; the field under test ends at that byte (k bytes for offset
// 0, k + 1 otherwise), so a write or read past the field faults, and the
// bytes before it are compared.
using Area = std::array<uint8_t, 8>;

Area reference_field(const Area& before, uint32_t c, unsigned width, int32_t dst_off) {
    Area want = before;
    bit_place(want.data() + want.size() - bit_field_bytes(width, dst_off), c, width, dst_off);
    return want;
}

class DstArea {
public:
    DstArea() : guard_(4096) {}
    // Fills the area with the pattern and returns where a field of `span`
    // bytes starts.
    uint8_t* fill(const Area& pattern, size_t span) {
        std::memcpy(area(), pattern.data(), pattern.size());
        return guard_.end() - span;
    }
    Area read() {
        Area a;
        std::memcpy(a.data(), area(), a.size());
        return a;
    }

private:
    uint8_t* area() { return guard_.end() - Area().size(); }
    GuardedBuffer guard_;
};

Area random_area(Random& rnd) {
    Area a;
    const uint64_t v = rnd.next();
    std::memcpy(a.data(), &v, a.size());
    return a;
}

class BitStream : public ::testing::TestWithParam<Crc> {};

// Every bitLen from 1 to 8 * 300 + 8 (n up to 301), every source offset 0..7
// and destination offset 0..8, gate open and shut, against the model.  The
// source is read-only and ends at the last readable byte; the destination
// field ends at the last writable one.  The reference register after the
// first n - 1 message bytes is kept per source offset and only the masked
// last byte is fed on top of it, so the model costs one pass over the data.
TEST_P(BitStream, EveryLengthOffsetAndPathMatchesModel) {
    const Crc& m = GetParam();
    const qal::catalogue::BitFn fn = GetParam().bits;
    constexpr size_t kMaxBytes = 301;
    Random rnd(m.poly * 3);
    const std::vector<uint8_t> data = rnd.bytes(kMaxBytes);
    GuardedBuffer source(kMaxBytes);
    DstArea dst;
    uint32_t state[8] = {};  // register after message bytes 0..n-2, per source offset

    for (size_t n = 1; n <= kMaxBytes; ++n) {
        const uint8_t* src = source.place(data.data(), n);
        for (unsigned r = 1; r <= 8; ++r) {
            const int32_t bit_len = int32_t(8 * (n - 1) + r);
            for (int32_t s = 0; s < 8; ++s) {
                const uint8_t last = bit_message_byte(data.data(), n - 1, s, bit_len);
                const uint32_t want = reference_crc(&last, 1, m.poly, m.width, n == 1 ? 0 : state[s]);
                for (int32_t answer : {1, 0}) {
                    GateAnswer gate(answer);
                    for (int32_t d = 0; d <= 8; ++d) {
                        const Area before = random_area(rnd);
                        uint8_t* field = dst.fill(before, bit_field_bytes(m.width, d));
                        ASSERT_EQ(fn(src, s, field, d, bit_len), crcOk);
                        ASSERT_EQ(dst.read(), reference_field(before, want, m.width, d))
                            << m.name << " bitLen " << bit_len << " src " << s << " dst " << d << " gate "
                            << answer;
                    }
                }
            }
        }
        for (int32_t s = 0; s < 8; ++s) {
            const uint8_t b = n == 1 ? bit_message_byte(data.data(), 0, s, 8) : data[n - 1];
            state[s] = reference_crc(&b, 1, m.poly, m.width, n == 1 ? 0 : state[s]);
        }
    }
}

// The row's two check values, destination cleared beforehand, on both paths
// that nine bytes can take: "123456789" whole into a field at bit 0 (the
// byte function's check value, lowest byte first), and bits 3..68 into a
// field at bit 5 (its bytes are those of the value times 2^5).
TEST_P(BitStream, CheckValues) {
    const Crc& b = GetParam();
    struct Row {
        int32_t src_off, dst_off, bit_len;
        uint32_t crc;
    };
    const Row rows[] = {{0, 0, 72, b.check}, {3, 5, 69, b.check_bits_3_69}};
    for (const Row& row : rows) {
        const uint64_t field = uint64_t(row.crc) << row.dst_off;
        std::vector<uint8_t> want(bit_field_bytes(b.width, row.dst_off));
        for (size_t i = 0; i < want.size(); ++i) want[i] = uint8_t(field >> (8 * i));
        for (int32_t answer : {1, 0}) {
            GateAnswer gate(answer);
            uint8_t dst[8] = {};
            ASSERT_EQ(b.bits(qal::catalogue::kCheckInput, row.src_off, dst, row.dst_off, row.bit_len), crcOk);
            EXPECT_EQ(std::vector<uint8_t>(dst, dst + want.size()), want) << "bitLen " << row.bit_len;
            EXPECT_EQ(std::vector<uint8_t>(dst + want.size(), dst + 8), std::vector<uint8_t>(8 - want.size(), 0));
        }
    }
}

// With source offset 0 and whole bytes, the CRC is the byte function's.
TEST_P(BitStream, WholeBytesEqualByteStream) {
    const Crc& b = GetParam();
    Random rnd(b.poly + 1);
    const std::vector<uint8_t> data = rnd.bytes(300);
    for (int32_t answer : {1, 0}) {
        GateAnswer gate(answer);
        for (int32_t n = 1; n <= 300; ++n) {
            uint8_t dst[4] = {};
            uint32_t want = 0;
            ASSERT_EQ(b.bytes(data.data(), n, &want), crcOk);
            ASSERT_EQ(b.bits(data.data(), 0, dst, 0, 8 * n), crcOk);
            const uint32_t got = uint32_t(dst[0]) | uint32_t(dst[1]) << 8 | uint32_t(dst[2]) << 16;
            ASSERT_EQ(got, want) << n;
        }
    }
}

// Complementing the source bits that do not take part (below the offset in
// the first byte, at and above bitLen mod 8 in the last, every byte after
// it) changes nothing, across the short/folding boundary and the lanes.
TEST_P(BitStream, IgnoredSourceBitsDoNotMatter) {
    const Crc& b = GetParam();
    Random rnd(b.poly ^ 0x55);
    const std::vector<uint8_t> a = rnd.bytes(320);
    for (size_t n : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 128, 129, 176, 300}) {
        for (unsigned r = 1; r <= 8; ++r) {
            const int32_t bit_len = int32_t(8 * (n - 1) + r);
            for (int32_t s = 0; s < 8; ++s) {
                std::vector<uint8_t> other = a;
                for (size_t i = n; i < other.size(); ++i) other[i] = uint8_t(~other[i]);
                other[n - 1] ^= uint8_t(0xFF << r);
                other[0] ^= uint8_t((1u << s) - 1);
                for (int32_t answer : {1, 0}) {
                    GateAnswer gate(answer);
                    uint8_t x[4] = {}, y[4] = {};
                    ASSERT_EQ(b.bits(a.data(), s, x, 0, bit_len), crcOk);
                    ASSERT_EQ(b.bits(other.data(), s, y, 0, bit_len), crcOk);
                    ASSERT_EQ(std::memcmp(x, y, 4), 0) << "bitLen " << bit_len << " src " << s;
                }
            }
        }
    }
}

// Offsets of 8 and more: shift counts modulo 32, as the header documents.
TEST_P(BitStream, LargeOffsetsTakeShiftCountsModulo32) {
    const Crc& m = GetParam();
    const qal::catalogue::BitFn fn = GetParam().bits;
    Random rnd(m.poly ^ 0xABC);
    const std::vector<uint8_t> data = rnd.bytes(400);
    DstArea dst;
    const int32_t offsets[] = {0, 3, 8, 9, 15, 16, 23, 24, 31, 32, 35, 39, 40, 64, 1000, INT32_MAX};
    for (int32_t bit_len : {1, 5, 8, 9, 69, 128, 129, 200, 1031, 3200}) {
        for (int32_t s : offsets) {
            const uint32_t want = bit_reference_crc(data.data(), s, bit_len, m.poly, m.width);
            for (int32_t d : offsets) {
                for (int32_t answer : {1, 0}) {
                    GateAnswer gate(answer);
                    const Area before = random_area(rnd);
                    uint8_t* field = dst.fill(before, bit_field_bytes(m.width, d));
                    ASSERT_EQ(fn(data.data(), s, field, d, bit_len), crcOk);
                    ASSERT_EQ(dst.read(), reference_field(before, want, m.width, d))
                        << "bitLen " << bit_len << " src " << s << " dst " << d << " gate " << answer;
                }
            }
        }
    }
}

// The gate is asked once per call with 0x800 at every length, and a second
// time when it answers zero for 17 bytes or more.
TEST_P(BitStream, AsksTheGateOncePerCall) {
    const qal::catalogue::BitFn fn = GetParam().bits;
    const std::vector<uint8_t> data(300, 0xA7);
    uint8_t dst[4];
    for (int32_t answer : {1, 0}) {
        for (int32_t bit_len : {1, 8, 9, 127, 128, 129, 136, 137, 1024, 1025, 2400}) {
            GateAnswer gate(answer);
            ASSERT_EQ(fn(data.data(), 1, dst, 1, bit_len), crcOk);
            const int64_t want = answer == 0 && bit_len > 128 ? 2 : 1;
            EXPECT_EQ(qalDoubleCalls(), want) << bit_len;
            EXPECT_EQ(qalDoubleCallsWithMask(0x800), want) << bit_len;
        }
    }
}

// Checks in order: src, dst, bitLen, then both offsets.  Both pointers lie in
// a no-access page, so a failed check that read or wrote anything would
// fault; the gate is never asked.
TEST_P(BitStream, FailedChecksTouchNothing) {
    const qal::catalogue::BitFn fn = GetParam().bits;
    GuardedBuffer guard(1);
    uint8_t* const none = guard.end();
    struct Case {
        bool src, dst;
        int32_t bit_len, src_off, dst_off;
        CrcStatus want;
    };
    const Case cases[] = {
        {false, true, 100, 0, 0, crcErrNullPtr},
        {false, true, 0, -1, -1, crcErrNullPtr},
        {true, false, 100, 0, 0, crcErrNullPtr},
        {true, false, -5, -1, 0, crcErrNullPtr},
        {false, false, 100, 0, 0, crcErrNullPtr},
        {true, true, 0, 0, 0, crcErrSize},
        {true, true, -1, 0, 0, crcErrSize},
        {true, true, INT32_MIN, 0, 0, crcErrSize},
        {true, true, 0, -1, -1, crcErrSize},
        {true, true, 100, -1, 0, crcErrBitOffset},
        {true, true, 100, 0, -1, crcErrBitOffset},
        {true, true, 1, INT32_MIN, INT32_MIN, crcErrBitOffset},
    };
    GateAnswer gate(1);
    for (const Case& c : cases) {
        EXPECT_EQ(fn(c.src ? none : nullptr, c.src_off, c.dst ? none : nullptr, c.dst_off, c.bit_len), c.want)
            << c.bit_len << " " << c.src_off << " " << c.dst_off;
    }
    EXPECT_EQ(qalDoubleCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Members, BitStream, ::testing::ValuesIn(members()), RowName());

}  // namespace
