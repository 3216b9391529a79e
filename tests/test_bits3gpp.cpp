// SPDX-License-Identifier: MIT
//
// The bit-exact CRCs over MSB-first bit strings (qaleh4_bits.h) against the
// bit-serial model of msb_model.hpp: the 3GPP generators of the catalogue and
// two random generators of every degree 1..32 (one with a constant term, one
// without), every bit offset 0..17 and every length 0..2100, blocks of
// megabytes and of gigabytes (beyond one qalsCRC_8u call), blocks that end at
// the last readable byte, attach, check, resume, combine over every 64-bit
// length and every refused argument.  The C++ face over this header has its
// own test, test_cpp.cpp.
#include "qaleh4_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "catalogue.hpp"
#include "guarded.hpp"
#include "huge.hpp"
#include "msb_model.hpp"
#include "reference.hpp"

namespace {

using qal::test::msb_crc;
using qal::test::msb_degree;
using qal::test::Random;

constexpr uint64_t gcrc_poly(std::string_view name) {
    for (const auto& c : qal::catalogue::kCrcs) {
        if (c.gcrc != nullptr && name == c.gcrc) return c.poly;
    }
    return 0;
}
static_assert(gcrc_poly("gcrc6") == QAL_GCRC6 && gcrc_poly("gcrc11") == QAL_GCRC11);
static_assert(gcrc_poly("gcrc16") == QAL_GCRC16 && gcrc_poly("gcrc8") == QAL_GCRC8);
static_assert(gcrc_poly("gcrc24a") == QAL_GCRC24A && gcrc_poly("gcrc24b") == QAL_GCRC24B &&
              gcrc_poly("gcrc24c") == QAL_GCRC24C);

QalBitCrc make(uint64_t g) {
    QalBitCrc c;
    EXPECT_EQ(qalBitCrcInit(&c, g), crcOk) << std::hex << g;
    return c;
}

// The catalogue's 3GPP generators, then two random generators of each degree
// 1..32: with and without a constant term (the second for degree 1 is x).
std::vector<uint64_t> generators() {
    std::vector<uint64_t> v;
    for (const auto& c : qal::catalogue::kCrcs) {
        if (c.gcrc != nullptr) v.push_back(c.poly);
    }
    Random rnd(0x3699);
    for (unsigned L = 1; L <= 32; ++L) {
        const uint64_t low = rnd.next() & ((uint64_t(1) << L) - 1);
        v.push_back((uint64_t(1) << L) | low | 1u);
        v.push_back((uint64_t(1) << L) | (low & ~uint64_t(1)));
    }
    return v;
}

uint64_t bytes_for(uint64_t bits) { return (bits + 7) / 8; }

TEST(Bits3gpp, CatalogueGeneratorsGiveTheirCheckValues) {
    const uint8_t* digits = qal::catalogue::kCheckInput;
    // The digits moved 5 bits along: the same block at bit offset 5.
    uint8_t moved[11] = {0xA8};
    for (unsigned q = 0; q < 72; ++q) qal::test::msb_set_bit(moved, 5 + q, qal::test::msb_bit(digits, q));
    moved[10] = 0x5F;
    EXPECT_TRUE(qal::catalogue::members_complete());
    for (const auto& row : qal::catalogue::kCrcs) {
        if (row.gcrc == nullptr) continue;
        SCOPED_TRACE(row.name);
        const QalBitCrc made = make(row.poly);
        QalBitCrc c;
        std::memcpy(&c, &made, sizeof c);  // the record holds no pointer
        EXPECT_EQ(c.degree, row.width);
        EXPECT_EQ(msb_crc(row.poly, digits, 0, 72, row.init), row.check);
        uint32_t crc = 0;
        EXPECT_EQ(qalBitCrc(&c, digits, 0, 72, row.init, &crc), crcOk);
        EXPECT_EQ(crc, row.check);
        crc = 0;
        EXPECT_EQ(qalBitCrc(&c, moved, 5, 72, row.init, &crc), crcOk);
        EXPECT_EQ(crc, row.check);
        if (qal::catalogue::generic(row)) {
            // Whole bytes at offset 0: the library's generic CRC agrees.
            EXPECT_GE(qalsCRC_8u(digits, 9, int64_t(row.poly), nullptr, row.init, &crc), 0);
            EXPECT_EQ(crc, row.check);
        }
    }
}

// Every byte of the record is qalBitCrcInit's and depends on the generator
// alone (the tables of generators that do not use them included): records
// made over memory of zeros and of ones are the same bytes.
TEST(Bits3gpp, RecordIsAFunctionOfTheGenerator) {
    for (uint64_t g : generators()) {
        QalBitCrc zeros, ones;
        std::memset(&zeros, 0x00, sizeof zeros);
        std::memset(&ones, 0xFF, sizeof ones);
        ASSERT_EQ(qalBitCrcInit(&zeros, g), crcOk);
        ASSERT_EQ(qalBitCrcInit(&ones, g), crcOk);
        EXPECT_EQ(std::memcmp(&zeros, &ones, sizeof zeros), 0) << std::hex << g;
    }
}

// TS 38.212's 44-bit example: the first 44 bits of "123456", MSB first.
TEST(Bits3gpp, FortyFourBitBlockDiffersFromTheBitStreamFunction) {
    uint8_t block[9] = {'1', '2', '3', '4', '5', '6', 0, 0, 0};
    const QalBitCrc c = make(QAL_GCRC24C);
    uint32_t crc = 0;
    EXPECT_EQ(qalBitCrc(&c, block, 0, 44, 0, &crc), crcOk);
    EXPECT_EQ(crc, 0x4988C4u);
    EXPECT_EQ(msb_crc(QAL_GCRC24C, block, 0, 44, 0), 0x4988C4u);

    // The bit-stream function keeps the low four bits of byte 5 and drops the
    // high four: another message, another CRC.
    uint8_t field[3] = {0, 0, 0};
    EXPECT_EQ(qalsCRC24c_1u(block, 0, field, 0, 44), crcOk);
    EXPECT_EQ(field[0] | field[1] << 8 | field[2] << 16, 0xD3B9C5);

    // Its parity, attached MSB first, fails the receiver's check; attach's
    // passes; byte 5 keeps its high four bits, the block's last, and byte 8
    // its low four, past the field.
    qal::test::msb_write(block, 44, 0xD3B9C5u, 24);
    EXPECT_EQ(qalBitCrcCheck(&c, block, 0, 44, 0), QAL_CRC_MISMATCH);
    EXPECT_EQ(qalBitCrcAttach(&c, block, 0, 44, 0), crcOk);
    EXPECT_EQ(qalBitCrcCheck(&c, block, 0, 44, 0), crcOk);
    const uint8_t want[9] = {'1', '2', '3', '4', '5', 0x34, 0x98, 0x8C, 0x40};
    EXPECT_EQ(std::memcmp(block, want, 9), 0);

    // TS 38.212's ones in front of a DCI are an initial value.
    EXPECT_EQ(qalBitCrc(&c, block, 0, 44, 0xFFFFFFu, &crc), crcOk);
    EXPECT_EQ(crc, msb_crc(QAL_GCRC24C, block, 0, 44, 0xFFFFFF));
}

TEST(Bits3gpp, EveryOffsetAndLengthAgainstTheModel) {
    constexpr uint64_t kMaxLen = 2100, kMaxOff = 17;
    Random rnd(7);
    const std::vector<uint8_t> buf = rnd.bytes(bytes_for(kMaxOff + kMaxLen));
    for (uint64_t g : generators()) {
        const QalBitCrc c = make(g);
        for (uint64_t off = 0; off <= kMaxOff; ++off) {
            const uint32_t init = uint32_t(rnd.next());
            const std::vector<uint32_t> want = qal::test::msb_crc_prefixes(g, buf.data(), off, kMaxLen, init);
            for (uint64_t len = 0; len <= kMaxLen; ++len) {
                uint32_t crc = ~0u;
                ASSERT_EQ(qalBitCrc(&c, buf.data(), int64_t(off), int64_t(len), init, &crc), crcOk);
                ASSERT_EQ(crc, want[len]) << std::hex << "g " << g << std::dec << " offset " << off << " length "
                                          << len;
            }
        }
    }
}

// The last byte of the block is the last readable byte; the source is
// read-only, so a write faults too.
TEST(Bits3gpp, BlocksEndingAtTheLastReadableByte) {
    constexpr uint64_t kMaxLen = 300, kMaxOff = 17;
    Random rnd(11);
    const std::vector<uint8_t> pool = rnd.bytes(bytes_for(kMaxOff + kMaxLen));
    qal::test::GuardedBuffer guard(pool.size());
    const uint8_t* end = guard.place(pool.data(), pool.size()) + pool.size();
    for (uint64_t g : generators()) {
        const QalBitCrc c = make(g);
        const uint32_t init = uint32_t(rnd.next());
        for (uint64_t off = 0; off <= kMaxOff; ++off) {
            for (uint64_t len = 0; len <= kMaxLen; ++len) {
                const uint8_t* buf = end - bytes_for(off + len);
                uint32_t crc = ~0u;
                ASSERT_EQ(qalBitCrc(&c, buf, int64_t(off), int64_t(len), init, &crc), crcOk);
                ASSERT_EQ(crc, msb_crc(g, buf, off, len, init)) << std::hex << "g " << g << std::dec << " offset "
                                                                << off << " length " << len;
            }
        }
    }
}

TEST(Bits3gpp, BlocksOfMegabytes) {
    constexpr uint64_t kLen = 8 * (uint64_t(3) << 20) + 5;
    Random rnd(13);
    const std::vector<uint8_t> buf = rnd.bytes(bytes_for(13 + kLen));
    for (uint64_t g : {uint64_t(QAL_GCRC24A), uint64_t(QAL_GCRC24C), uint64_t(QAL_GCRC16), uint64_t(QAL_GCRC11),
                       uint64_t(QAL_GCRC6), uint64_t(QAL_GCRC8), uint64_t(0x1F0E3D2C4)}) {
        const QalBitCrc c = make(g);
        for (uint64_t off : {0, 13}) {
            const uint32_t init = uint32_t(rnd.next());
            uint32_t crc = 0;
            ASSERT_EQ(qalBitCrc(&c, buf.data(), int64_t(off), int64_t(kLen - off), init, &crc), crcOk);
            EXPECT_EQ(crc, msb_crc(g, buf.data(), off, kLen - off, init)) << std::hex << g << " offset " << off;
        }
    }
}

// Blocks of more whole bytes than one qalsCRC_8u call takes (int32_t), which
// go through qalCrcChain in calls of 2^30 bytes, and of more than 2^30 bytes
// that one call takes whole: a degree of its own width (gCRC24A, no lift:
// whole bytes from offset 0 go to qalsCRC_8u directly) and lifted ones
// (gCRC11 on the record, gCRC16 lifted by 0 but from an odd bit offset), with
// bits set around every boundary of the calls and at the ends.
TEST(Bits3gpp, BlocksOfGigabytes) {
    constexpr uint64_t kChunk = uint64_t(1) << 30, kBytes = 2 * kChunk + 77;
    qal::test::HugeBlock block(kBytes);
    if (!block.ok()) GTEST_SKIP() << "no room to map " << kBytes << " bytes";
    for (uint64_t q : {uint64_t(0), uint64_t(3), uint64_t(4), 8 * kChunk - 1, 8 * kChunk, 8 * kChunk + 2,
                       16 * kChunk - 1, 16 * kChunk + 3, 8 * kBytes - 1}) {
        block.set(q);
    }
    const struct {
        uint64_t g, off, len;
    } cases[] = {
        {QAL_GCRC24A, 0, 8 * kBytes},                  // beyond one call
        {QAL_GCRC24A, 8, 8 * (kChunk + kChunk / 2)},   // one call of more than 2^30 bytes
        {QAL_GCRC11, 3, 8 * kBytes - 3},               // lifted, on the record
        {QAL_GCRC16, 3, 8 * kBytes - 8},               // whole bytes between a head and a tail
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "g " << k.g << std::dec << " offset " << k.off << " length "
                                        << k.len);
        const QalBitCrc c = make(k.g);
        uint32_t crc = 0;
        ASSERT_EQ(qalBitCrc(&c, block.data(), int64_t(k.off), int64_t(k.len), 0x2A5, &crc), crcOk);
        EXPECT_EQ(crc, block.crc(k.g, k.off, k.len, 0x2A5));
    }
}

// Attach writes exactly the L bits after the block, whether they start or
// end inside a byte; the 16 bytes before the block and every other bit stay
// as they were, and the field's last byte is the last writable byte.
TEST(Bits3gpp, AttachWritesExactlyItsBits) {
    constexpr size_t kLead = 16;
    Random rnd(17);
    qal::test::GuardedBuffer guard(kLead + 1100);
    std::vector<uint64_t> lengths;
    for (uint64_t len = 0; len <= 70; ++len) lengths.push_back(len);
    for (uint64_t len : {127, 128, 129, 1001, 8443}) lengths.push_back(len);
    for (uint64_t g : generators()) {
        const QalBitCrc c = make(g);
        const unsigned L = msb_degree(g);
        for (uint64_t off = 0; off <= 17; ++off) {
            for (uint64_t len : lengths) {
                const size_t n = bytes_for(off + len + L);
                uint8_t* buf = guard.end() - n;
                const std::vector<uint8_t> before = rnd.bytes(kLead + n);
                std::memcpy(buf - kLead, before.data(), before.size());
                const uint32_t init = uint32_t(rnd.next());
                std::vector<uint8_t> want = before;
                qal::test::msb_write(want.data() + kLead, off + len, msb_crc(g, buf, off, len, init), L);

                ASSERT_EQ(qalBitCrcAttach(&c, buf, int64_t(off), int64_t(len), init), crcOk);
                ASSERT_EQ(std::memcmp(buf - kLead, want.data(), want.size()), 0)
                    << std::hex << "g " << g << std::dec << " offset " << off << " length " << len;
                ASSERT_EQ(qalBitCrcCheck(&c, buf, int64_t(off), int64_t(len), init), crcOk);
            }
        }
    }
}

// A block with its parity passes; flipping any one of its bits or parity
// bits fails, flipping a bit outside them does not.  x^L is left out: its
// CRC is I x^n mod x^L whatever the data.
TEST(Bits3gpp, CheckFindsEverySingleBitError) {
    Random rnd(19);
    for (uint64_t g : generators()) {
        if ((g & (g - 1)) == 0) continue;
        const QalBitCrc c = make(g);
        const unsigned L = msb_degree(g);
        for (uint64_t off : {0, 3, 7, 12}) {
            for (uint64_t len : {0, 1, 13, 44, 171}) {
                const uint64_t total = off + len + L + 5;  // 5 bits past the field
                std::vector<uint8_t> buf = rnd.bytes(bytes_for(total));
                const uint32_t init = uint32_t(rnd.next());
                qal::test::msb_write(buf.data(), off + len, msb_crc(g, buf.data(), off, len, init), L);
                ASSERT_EQ(qalBitCrcCheck(&c, buf.data(), int64_t(off), int64_t(len), init), crcOk);
                for (uint64_t q = 0; q < total; ++q) {
                    buf[q / 8] ^= uint8_t(0x80u >> (q % 8));
                    const bool inside = q >= off && q < off + len + L;
                    ASSERT_EQ(qalBitCrcCheck(&c, buf.data(), int64_t(off), int64_t(len), init),
                              inside ? QAL_CRC_MISMATCH : crcOk)
                        << std::hex << "g " << g << std::dec << " offset " << off << " length " << len << " bit " << q;
                    buf[q / 8] ^= uint8_t(0x80u >> (q % 8));
                }
            }
        }
    }
}

// CRC(A B) from crcA (any init) and crcB (init 0): by combine, and by
// resuming with crcA as the initial value.
TEST(Bits3gpp, CombineAndResumeEqualTheWholeBlock) {
    Random rnd(23);
    const std::vector<uint8_t> buf = rnd.bytes(400);
    for (uint64_t g : generators()) {
        const QalBitCrc c = make(g);
        for (int k = 0; k < 40; ++k) {
            const uint64_t off = rnd.next() % 18;
            const uint64_t total = k < 4 ? uint64_t(k % 2) : rnd.next() % 3000;
            const uint64_t lenA = k % 4 == 0 ? 0 : k % 4 == 1 ? total : rnd.next() % (total + 1);
            const uint64_t lenB = total - lenA;
            const uint32_t init = uint32_t(rnd.next());
            const uint32_t want = msb_crc(g, buf.data(), off, total, init);
            uint32_t a = 0, b = 0, resumed = 0;
            ASSERT_EQ(qalBitCrc(&c, buf.data(), int64_t(off), int64_t(lenA), init, &a), crcOk);
            ASSERT_EQ(qalBitCrc(&c, buf.data(), int64_t(off + lenA), int64_t(lenB), 0, &b), crcOk);
            ASSERT_EQ(qalBitCrc(&c, buf.data(), int64_t(off + lenA), int64_t(lenB), a, &resumed), crcOk);
            ASSERT_EQ(qalBitCrcCombine(&c, a, b, int64_t(lenB)), want) << std::hex << g << std::dec << " " << lenA
                                                                       << " + " << lenB;
            ASSERT_EQ(resumed, want);
        }
    }
}

// B of 8 Mi bits and more: B all zeros has crcB = 0, and the combined CRC is
// crcA run through bitLenB zeros, which the model steps bit by bit.  Beyond
// what the model can step, splitting the zeros anywhere changes nothing.
TEST(Bits3gpp, CombineOverLongBlocks) {
    Random rnd(29);
    const std::vector<uint8_t> zeros(bytes_for((uint64_t(8) << 20) + 4099));
    const std::vector<uint64_t> gens = generators();
    for (size_t i = 0; i < gens.size(); ++i) {
        const uint64_t g = gens[i];
        const QalBitCrc c = make(g);
        const uint32_t mask = uint32_t((uint64_t(1) << msb_degree(g)) - 1);
        if (i < 7 || i % 16 == 9) {
            for (uint64_t n : {uint64_t(8) << 20, (uint64_t(8) << 20) + 4099}) {
                const uint32_t a = uint32_t(rnd.next());
                EXPECT_EQ(qalBitCrcCombine(&c, a, 0, int64_t(n)), msb_crc(g, zeros.data(), 0, n, a))
                    << std::hex << g << std::dec << " " << n;
            }
        }
        for (int k = 0; k < 20; ++k) {
            const uint64_t n1 = rnd.next() >> 2, n2 = rnd.next() >> (2 + k % 40);
            const uint32_t a = uint32_t(rnd.next()), b = uint32_t(rnd.next());
            const uint32_t split = qalBitCrcCombine(&c, qalBitCrcCombine(&c, a, 0, int64_t(n1)), b, int64_t(n2));
            ASSERT_EQ(qalBitCrcCombine(&c, a, b, int64_t(n1 + n2)), split);
            ASSERT_EQ(split & ~mask, 0u);
        }
        // Nothing after A: crcA (its low L bits) with crcB = 0.
        EXPECT_EQ(qalBitCrcCombine(&c, 0xFFFFFFFFu, 0, 0), mask);
    }
}

// a * x^n mod g for every 64-bit n, from the definition: products as whole
// carry-less products reduced from the top bit down, x^n by squaring and
// multiplying over the bits of n from the top.  Shares nothing with the
// header's register steps or its table of powers.
uint32_t model_reduce(uint64_t v, uint64_t g, unsigned L) {
    for (unsigned b = 63; b >= L; --b) {
        if ((v >> b) & 1u) v ^= g << (b - L);
    }
    return uint32_t(v);
}

uint32_t model_times_xpow(uint32_t a, uint64_t n, uint64_t g) {
    const unsigned L = msb_degree(g);
    const auto mul = [&](uint32_t u, uint32_t v) {
        uint64_t p = 0;
        for (unsigned j = 0; j < 32; ++j) {
            if ((v >> j) & 1u) p ^= uint64_t(u) << j;
        }
        return model_reduce(p, g, L);
    };
    uint32_t x_n = model_reduce(1, g, L);  // x^0
    for (int j = 63; j >= 0; --j) {
        x_n = mul(x_n, x_n);
        if ((n >> j) & 1u) x_n = model_reduce(uint64_t(x_n) << 1, g, L);
    }
    return mul(model_reduce(a, g, L), x_n);
}

// Lengths of B at and past the largest int64_t, up to the largest uint64_t:
// x^(2^63) is the one power that QalBitCrc does not keep.
TEST(Bits3gpp, CombineOverEveryLength) {
    constexpr uint64_t kTop = uint64_t(1) << 63;
    // x^(2^63) * 0x2A mod gCRC24A, computed apart.
    const QalBitCrc g24a = make(QAL_GCRC24A);
    EXPECT_EQ(qalBitCrcCombine(&g24a, 0x2A, 0, kTop), 0x52C3C6u);
    Random rnd(31);
    for (uint64_t g : generators()) {
        const QalBitCrc c = make(g);
        const uint32_t mask = uint32_t((uint64_t(1) << msb_degree(g)) - 1);
        for (uint64_t n : {kTop - 1, kTop, kTop + 1, kTop + 8448, ~uint64_t(0), ~uint64_t(0) - 1,
                           rnd.next() | kTop, rnd.next() >> 1, uint64_t(8448)}) {
            const uint32_t a = uint32_t(rnd.next()), b = uint32_t(rnd.next());
            ASSERT_EQ(qalBitCrcCombine(&c, a, b, n), model_times_xpow(a & mask, n, g) ^ (b & mask))
                << std::hex << "g " << g << " n " << n;
        }
    }
}

// Every refused argument, with the buffer inside a no-access page: any read
// or write faults, and the outputs keep their old values.
TEST(Bits3gpp, BadArgumentsTouchNothing) {
    qal::test::GuardedBuffer guard(64);
    uint8_t* noaccess = guard.end();
    const QalBitCrc c = make(QAL_GCRC24A);
    QalBitCrc unfilled;
    std::memset(&unfilled, 0, sizeof unfilled);
    uint32_t crc = 0x5A5A5A5Au;
    constexpr int64_t kMax = INT64_MAX;
    struct Case {
        const QalBitCrc* c;
        uint8_t* buf;
        int64_t off, len;
        CrcStatus crc, attach, check;  // what qalBitCrc, qalBitCrcAttach and qalBitCrcCheck return
    };
    uint8_t* top = reinterpret_cast<uint8_t*>(UINTPTR_MAX - 3);  // 4 bytes below the end of the address space
    const Case cases[] = {
        {nullptr, noaccess, 0, 8, crcErrNullPtr, crcErrNullPtr, crcErrNullPtr},
        {&c, nullptr, 0, 8, crcErrNullPtr, crcErrNullPtr, crcErrNullPtr},
        {&unfilled, noaccess, 0, 8, crcErrPolyDegree, crcErrPolyDegree, crcErrPolyDegree},
        {&c, noaccess, 0, -1, crcErrSize, crcErrSize, crcErrSize},
        {&c, noaccess, -1, -1, crcErrSize, crcErrSize, crcErrSize},
        {&c, noaccess, 0, INT64_MIN, crcErrSize, crcErrSize, crcErrSize},
        {&c, noaccess, -1, 8, crcErrBitOffset, crcErrBitOffset, crcErrBitOffset},
        {&c, noaccess, INT64_MIN, 0, crcErrBitOffset, crcErrBitOffset, crcErrBitOffset},
        {&c, noaccess, kMax, 1, crcErrSize, crcErrSize, crcErrSize},
        {&c, noaccess, 1, kMax, crcErrSize, crcErrSize, crcErrSize},
        {&c, noaccess, kMax - 23, 0, crcOk, crcErrSize, crcErrSize},  // fits, but not with the field
        {&c, noaccess, kMax, 0, crcOk, crcErrSize, crcErrSize},       // ends at INT64_MAX exactly
        {&c, top, 0, 33, crcErrSize, crcErrSize, crcErrSize},  // 5 bytes from 4 before the end
        {&c, top, 33, 0, crcErrSize, crcErrSize, crcErrSize},
        {&c, top, 32, 0, crcOk, crcErrSize, crcErrSize},       // ends at the last byte of the address space
        {&c, top, 16, 0, crcOk, crcErrSize, crcErrSize},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << k.off << " length " << k.len);
        // An accepted block of length 0 reads nothing: its CRC is the init.
        EXPECT_EQ(qalBitCrc(k.c, k.buf, k.off, k.len, 0x123456, &crc), k.crc);
        EXPECT_EQ(crc, k.crc == crcOk ? 0x123456u : 0x5A5A5A5Au);
        crc = 0x5A5A5A5Au;
        EXPECT_EQ(qalBitCrcAttach(k.c, k.buf, k.off, k.len, 0), k.attach);
        EXPECT_EQ(qalBitCrcCheck(k.c, k.buf, k.off, k.len, 0), k.check);
    }
    EXPECT_EQ(qalBitCrc(&c, noaccess, 0, 8, 0, nullptr), crcErrNullPtr);

    QalBitCrc r;
    std::memset(&r, 0xA5, sizeof r);
    const QalBitCrc old = r;
    EXPECT_EQ(qalBitCrcInit(nullptr, QAL_GCRC24A), crcErrNullPtr);
    for (uint64_t poly : {uint64_t(0), uint64_t(1), uint64_t(1) << 33, uint64_t(0x3FFFFFFFF), ~uint64_t(0)}) {
        EXPECT_EQ(qalBitCrcInit(&r, poly), crcErrPolyDegree) << std::hex << poly;
        EXPECT_EQ(std::memcmp(&r, &old, sizeof r), 0);
    }
    EXPECT_EQ(qalBitCrcInit(&r, 2), crcOk);  // x: degree 1
    EXPECT_EQ(qalBitCrcInit(&r, 0x1FFFFFFFF), crcOk);
    EXPECT_EQ(qalBitCrcCombine(nullptr, 1, 2, 3), 0u);
}

TEST(Bits3gpp, EveryStatusHasItsOwnText) {
    const CrcStatus known[] = {crcOk,      QAL_CRC_MISMATCH, crcWarnNoOptPoly, crcErrBadArg,
                               crcErrSize, crcErrNullPtr,    crcErrBitOffset,  crcErrPolyDegree};
    const char* names[] = {"crcOk",      "QAL_CRC_MISMATCH", "crcWarnNoOptPoly", "crcErrBadArg",
                           "crcErrSize", "crcErrNullPtr",    "crcErrBitOffset",  "crcErrPolyDegree"};
    const std::string_view unknown = qalStatusText(-1);
    for (size_t i = 0; i < std::size(known); ++i) {
        const std::string_view t = qalStatusText(known[i]);
        EXPECT_EQ(t.substr(0, std::strlen(names[i])), names[i]);
        EXPECT_NE(t, unknown);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(t, qalStatusText(known[j]));
    }
    for (CrcStatus s : {2, 52, 54, -7, -229, INT32_MIN, INT32_MAX}) EXPECT_EQ(qalStatusText(s), unknown);
}

}  // namespace
