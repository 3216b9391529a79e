// SPDX-License-Identifier: MIT
//
// The folding passes of every register width: the library's own check of the
// processor chooses the widest it has, and each width, forced in turn, gives
// the reference CRC of every function at every length across the thresholds
// of the wide passes, at several alignments and on buffers that end at the
// last readable byte.  A width the processor lacks is skipped, not failed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bit_model.hpp"
#include "catalogue.hpp"
#include "frame/cpu.hpp"
#include "guarded.hpp"
#include "qaleh4.h"
#include "reference.hpp"
#include "rows.hpp"
#include "generic/entries.hpp"
#include "standard/entries.hpp"

namespace {

using qal::cpu::FoldWidth;
using namespace qal::test;

const char* name_of(FoldWidth w) {
    switch (w) {
        case FoldWidth::x128: return "x128";
        case FoldWidth::x256: return "x256";
        case FoldWidth::x512: return "x512";
    }
    return "?";
}

// What the processor offers, asked independently of the library (the
// compiler's own CPUID code, which also checks what the OS saves).
FoldWidth widest_offered() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("vpclmulqdq") || !__builtin_cpu_supports("avx2")) return FoldWidth::x128;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")) {
        return FoldWidth::x512;
    }
    return FoldWidth::x256;
}

// The chosen width is what the processor offers (an Intel part that slows
// down on 512-bit registers may keep 256): every path is reachable where the
// processor has it.
TEST(FoldWidths, LibraryChoosesTheWidestTheProcessorOffers) {
    const FoldWidth offered = widest_offered();
    const FoldWidth chosen = qal::cpu::detect_fold_width();
    std::printf("processor offers %s folds, the library chose %s\n", name_of(offered), name_of(chosen));
    if (offered == FoldWidth::x512 && chosen == FoldWidth::x256) {
        GTEST_SKIP() << "a processor that keeps 256-bit registers for speed";
    }
    EXPECT_EQ(chosen, offered);
    EXPECT_EQ(qal::cpu::fold_width(), chosen);
}

// The lengths of a sweep: every length up to `every`, then a spread to
// `longest`, always including the thresholds of the wide passes and the
// lengths around each multiple of the steps.
std::vector<size_t> lengths(size_t every, size_t longest) {
    std::vector<size_t> v;
    for (size_t n = 1; n <= every; ++n) v.push_back(n);
    for (size_t n = every + 1; n <= longest; n += 61) v.push_back(n);
    for (size_t step : {128u, 256u}) {
        for (size_t m = step; m <= longest; m += step) {
            for (size_t d : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17)}) {
                if (m > d) v.push_back(m - d);
                if (m + d <= longest) v.push_back(m + d);
            }
        }
    }
    return v;
}

class Width : public ::testing::TestWithParam<FoldWidth> {
protected:
    void SetUp() override {
        if (uint32_t(qal::cpu::detect_fold_width()) < uint32_t(GetParam())) {
            GTEST_SKIP() << "this processor has no " << name_of(GetParam()) << " folds (VPCLMULQDQ"
                         << (GetParam() == FoldWidth::x512 ? " with AVX-512F/VL/BW" : " with AVX2") << ")";
        }
        qal::cpu::cap_fold_width(GetParam());
        ASSERT_EQ(qal::cpu::fold_width(), GetParam());
    }
    void TearDown() override { qal::cpu::cap_fold_width(FoldWidth::x512); }
};

// Every byte-stream member and every generic row (built-in polynomials and
// caller's records) at every length to 1100 bytes and a spread to 5000, at
// alignments 0 to 3, and flush against a no-access page.
TEST_P(Width, EveryByteFunctionMatchesTheReference) {
    constexpr size_t kLongest = 5000;
    Random rnd(0x57494445);
    const std::vector<uint8_t> data = rnd.bytes(kLongest + 3);
    GuardedBuffer guard(kLongest);
    const std::vector<size_t> sweep = lengths(1100, kLongest);
    for (const Crc& c : qal::catalogue::kCrcs) {
        const bool generic = qal::catalogue::generic(c);
        CRCOptPoly rec{};
        if (generic) {
            ASSERT_EQ(qalsGenCRCOptPoly_8u(int64_t(c.poly), &rec), crcOk);
        }
        // A record's last two constants and its reserved bytes are never read.
        rec.fold[17] = 0xDEADBEEF;
        rec.fold[18] = 0x01234567;
        for (size_t n : sweep) {
            const size_t align = n % 4;
            const uint8_t* src = data.data() + align;
            SCOPED_TRACE(testing::Message() << c.name << " len " << n << " align " << align);
            const uint32_t want = reference_crc(src, n, c.poly, c.width, c.init);
            uint32_t crc = 0xFFFFFFFF;
            if (c.bytes != nullptr) {
                ASSERT_EQ(c.bytes(src, int32_t(n), &crc), crcOk);
                ASSERT_EQ(crc, want);
                ASSERT_EQ(c.bytes(guard.place(src, n), int32_t(n), &crc), crcOk);
                ASSERT_EQ(crc, want);
            }
            if (generic) {
                ASSERT_GE(qalsCRC_8u(src, int32_t(n), int64_t(c.poly), &rec, c.init, &crc), 0);
                ASSERT_EQ(crc, want);
                ASSERT_GE(qalsCRC_8u(guard.place(src, n), int32_t(n), int64_t(c.poly), &rec, c.init, &crc), 0);
                ASSERT_EQ(crc, want);
            }
        }
    }
}

// Random polynomials of every degree with random initial values, through
// a caller's record.
TEST_P(Width, RandomRecordsOfEveryDegreeMatchTheReference) {
    Random rnd(0x5245434F);
    const std::vector<uint8_t> data = rnd.bytes(3000);
    for (unsigned d : {8u, 16u, 24u, 32u}) {
        for (int i = 0; i < 3; ++i) {
            const uint64_t poly = (uint64_t(1) << d) | (rnd.next() & ((uint64_t(1) << d) - 1)) | (i == 0 ? 0 : 1);
            const uint32_t init = uint32_t(rnd.next());
            CRCOptPoly rec;
            ASSERT_EQ(qalsGenCRCOptPoly_8u(int64_t(poly), &rec), crcOk);
            for (size_t n = 200; n <= 3000; n += (n < 700 ? 1 : 37)) {
                SCOPED_TRACE(testing::Message() << std::hex << "poly 0x" << poly << " init 0x" << init << std::dec
                                                << " len " << n);
                uint32_t crc = 0;
                const CrcStatus s = qalsCRC_8u(data.data(), int32_t(n), int64_t(poly), &rec, init, &crc);
                ASSERT_GE(s, 0);
                ASSERT_EQ(crc, reference_crc(data.data(), n, poly, d, init));
            }
        }
    }
}

// The bit-stream members over every source offset 0..7 and bit lengths
// across the wide thresholds, into fields at several offsets; the message
// ends at the last readable byte.
TEST_P(Width, BitStreamFunctionsMatchTheModel) {
    Random rnd(0x42495453);
    const std::vector<uint8_t> data = rnd.bytes(1400);
    GuardedBuffer guard(1400);
    for (const Crc& c : members()) {
        for (int32_t bits = 8 * 100; bits <= 8 * 1300; bits += (bits < 8 * 600 ? 3 : 97)) {
            const int32_t src_off = bits % 8;
            const int32_t dst_off = (bits / 8) % 9;
            const size_t n = (size_t(bits) + 7) / 8;
            SCOPED_TRACE(testing::Message() << c.name << " bits " << bits << " src offset " << src_off);
            const uint8_t* src = guard.place(data.data(), n);
            const uint32_t want = bit_reference_crc(src, src_off, bits, c.poly, c.width);
            uint8_t field[8], expect[8];
            for (size_t j = 0; j < sizeof field; ++j) field[j] = expect[j] = uint8_t(0xA5 ^ j);
            bit_place(expect, want, c.width, dst_off);
            ASSERT_EQ(c.bits(src, src_off, field, dst_off, bits), crcOk);
            ASSERT_EQ(std::memcmp(field, expect, sizeof field), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forced, Width, ::testing::Values(FoldWidth::x128, FoldWidth::x256, FoldWidth::x512),
                         [](const auto& info) { return std::string(name_of(info.param)); });

}  // namespace
