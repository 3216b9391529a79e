// SPDX-License-Identifier: MIT
//
// The CRC models of qalcrc.h against the independent model of the
// definition (support/model_reference.hpp): every catalogue entry's check
// and residue, every entry and random models of every width on every
// length to 300 and on long messages, in one call, in pieces and combined,
// and the refusals.  The program links the library's objects, so that
// ctest runs it once per register width of the folding passes; every CRC
// here goes through the exported functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "guarded.hpp"
#include "model_reference.hpp"
#include "qalcrc.h"
#include "qalcrc_models.hpp"
#include "reference.hpp"

namespace {

using qal::catalogue::kAliases;
using qal::catalogue::kModelCount;
using qal::catalogue::kModels;
using qal::test::GuardedBuffer;
using qal::test::model_crc;
using qal::test::Random;

constexpr uint8_t kDigits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
constexpr size_t kEveryLength = 300;
constexpr size_t kLongest = size_t(1) << 20;

uint64_t mask_of(uint32_t w) { return w == 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1; }
uint64_t reflected(uint64_t v, uint32_t w) {
    uint64_t r = 0;
    for (uint32_t i = 0; i < w; ++i) r |= ((v >> i) & 1) << (w - 1 - i);
    return r;
}

std::string describe(const QalCrcParams& p) {
    char s[160];
    std::snprintf(s, sizeof s, "%s: width %u refin %u refout %u poly 0x%llx init 0x%llx xorout 0x%llx",
                  p.name ? p.name : "model", p.width, p.refin, p.refout, (unsigned long long)p.poly,
                  (unsigned long long)p.init, (unsigned long long)p.xorout);
    return s;
}

QalCrc made(const QalCrcParams& p) {
    QalCrc c;
    EXPECT_EQ(qalCrcInit(&c, &p), crcOk) << describe(p);
    return c;
}

uint64_t compute(const QalCrc& c, const uint8_t* p, size_t n) {
    uint64_t crc = ~uint64_t(0);
    EXPECT_EQ(qalCrcCompute(&c, p, n, &crc), crcOk);
    return crc;
}

// Every way the library can be asked for the CRC of one message, each held
// against the reference's `want`: one call on a buffer that ends at the last
// readable byte, one call at another alignment, Start/Update/Finish over a
// random split into up to four pieces, and combine at a random split point.
class Paths {
public:
    explicit Paths(size_t capacity) : guarded_(capacity), shifted_(capacity + 16) {}

    void check(const QalCrc& c, const std::vector<uint8_t>& msg, uint64_t want, Random& rnd) {
        const size_t n = msg.size();
        SCOPED_TRACE("length " + std::to_string(n));
        const uint8_t* at_end = guarded_.place(msg.data(), n);
        ASSERT_EQ(compute(c, at_end, n), want) << "one call, ending at the guard page";
        uint8_t* shifted = shifted_.data() + 1 + n % 15;
        if (n) std::memcpy(shifted, msg.data(), n);
        ASSERT_EQ(compute(c, shifted, n), want) << "one call, " << (1 + n % 15) << " bytes past the buffer's start";

        const size_t pieces = 1 + rnd.next() % 4;
        std::vector<size_t> cuts = {0, n};
        for (size_t i = 1; i < pieces; ++i) cuts.push_back(n ? size_t(rnd.next() % (n + 1)) : 0);
        std::sort(cuts.begin(), cuts.end());
        uint64_t state = qalCrcStart(&c);
        for (size_t i = 0; i < pieces; ++i) {
            ASSERT_EQ(qalCrcUpdate(&c, &state, at_end + cuts[i], cuts[i + 1] - cuts[i]), crcOk);
        }
        ASSERT_EQ(qalCrcFinish(&c, state), want) << "Start, Update over " << pieces << " pieces, Finish";

        const size_t k = n ? size_t(rnd.next() % (n + 1)) : 0;
        const uint64_t a = compute(c, at_end, k), b = compute(c, at_end + k, n - k);
        ASSERT_EQ(qalCrcCombine(&c, a, b, n - k), want) << "combine at " << k;
    }

private:
    GuardedBuffer guarded_;
    std::vector<uint8_t> shifted_;
};

// The lengths beside every length to 300: past the thresholds a folding
// engine has, with remainders of every kind.
constexpr size_t kLongLengths[] = {1031, 4096, 4109, 65536 + 7};

// ---- The catalogue --------------------------------------------------------

TEST(ModelCatalogue, IsTheTableAndEveryNameFindsItsModel) {
    int32_t count = -1;
    ASSERT_EQ(qalCrcCatalogue(&count), kModels);
    ASSERT_EQ(size_t(count), kModelCount);
    EXPECT_EQ(qalCrcCatalogue(nullptr), kModels);
    EXPECT_GE(qal::catalogue::kPublishedCount, 110u);

    const auto same_model = [](const QalCrc& a, const QalCrc& b) {
        const uint64_t sa = qalCrcStart(&a), sb = qalCrcStart(&b);
        const uint64_t ca = compute(a, kDigits, 9), cb = compute(b, kDigits, 9);
        return sa == sb && ca == cb && qalCrcFinish(&a, 0) == qalCrcFinish(&b, 0);
    };
    for (size_t i = 0; i < kModelCount; ++i) {
        const QalCrc by_params = made(kModels[i]);
        std::string lower = kModels[i].name;
        for (char& ch : lower) ch = char(std::tolower((unsigned char)ch));
        for (const std::string& name : {std::string(kModels[i].name), lower}) {
            QalCrc c;
            ASSERT_EQ(qalCrcInitNamed(&c, name.c_str()), crcOk) << name;
            EXPECT_TRUE(same_model(c, by_params)) << name;
        }
    }
    for (const auto& a : kAliases) {
        QalCrc c, named;
        ASSERT_EQ(qalCrcInitNamed(&c, a.alias), crcOk) << a.alias;
        ASSERT_EQ(qalCrcInitNamed(&named, a.name), crcOk) << a.name;
        EXPECT_TRUE(same_model(c, named)) << a.alias << " is " << a.name;
    }
}

TEST(ModelCatalogue, NamesAndAliasesWithoutRegardToCase) {
    struct Case {
        const char* name;
        uint64_t check;  // 0 with status crcErrBadArg: no such model
    };
    const Case cases[] = {
        {"CRC-32C", 0xE3069283},        {"crc-32c", 0xE3069283},         {"Crc-32/Iscsi", 0xE3069283},
        {"CRC-32", 0xCBF43926},          {"pkzip", 0xCBF43926},           {"CRC-64", 0x6C40DF5F0B497347},
        {"crc-64/go-ecma", 0x995DC9BBDF1939FA}, {"CRC-16/CCITT-FALSE", 0x29B1}, {"crc-16", 0xBB3D},
        {"CRC16", 0x9867},               {"crc24a", 0xCDE703},            {"GCRC24C", 0xF48279},
        {"gcrc8", 0xEA},                 {"CRC-3/GSM", 0x4},              {"crc-64/xz", 0x995DC9BBDF1939FA},
        {"CRC-33", 0},                   {"", 0},                         {"CRC-32 ", 0},
        {" CRC-32", 0},                  {"CRC-32/ISO-HDLC\n", 0},        {"CRC_32", 0},
        {"CRC-32/ISO-HDL", 0},           {"CRC-32C\xC3\xA9", 0},
    };
    for (const Case& t : cases) {
        QalCrc c;
        std::memset(&c, 0x5A, sizeof c);
        const CrcStatus s = qalCrcInitNamed(&c, t.name);
        if (t.check == 0) {
            EXPECT_EQ(s, crcErrBadArg) << '"' << t.name << '"';
            for (size_t i = 0; i < sizeof c; ++i) ASSERT_EQ(reinterpret_cast<const uint8_t*>(&c)[i], 0x5A) << t.name;
        } else {
            ASSERT_EQ(s, crcOk) << t.name;
            EXPECT_EQ(compute(c, kDigits, 9), t.check) << t.name;
        }
    }
}

// Every entry's check value and residue, from the reference and from the
// library.  The library's residue is asked for where the codeword is whole
// bytes in one bit order: the CRC appended in the order its bits went in
// (reflected: least significant byte first), the codeword's CRC then being
// the residue with xorout applied.
TEST(ModelCatalogue, CheckAndResidueOfEveryEntry) {
    for (const QalCrcParams& p : kModels) {
        SCOPED_TRACE(describe(p));
        EXPECT_EQ(model_crc(p, kDigits, 9), p.check) << "the reference's check value";
        EXPECT_EQ(qal::test::model_residue(p, kDigits, 9), p.residue) << "the reference's residue";
        EXPECT_EQ(qal::test::model_residue(p, kDigits, 4), p.residue) << "the residue of another message";
        const QalCrc c = made(p);
        EXPECT_EQ(compute(c, kDigits, 9), p.check) << "the library's check value";
        if (p.width % 8 == 0 && p.refin == p.refout) {
            std::vector<uint8_t> word(kDigits, kDigits + 9);
            const uint32_t k = p.width / 8;
            for (uint32_t i = 0; i < k; ++i) word.push_back(uint8_t(p.check >> (8 * (p.refout ? i : k - 1 - i))));
            EXPECT_EQ(compute(c, word.data(), word.size()) ^ p.xorout, p.residue) << "the library's residue";
        }
    }
}

// ---- Every entry on every length ------------------------------------------

class EveryModel : public testing::TestWithParam<size_t> {
protected:
    const QalCrcParams& params() const { return kModels[GetParam()]; }
};

TEST_P(EveryModel, EveryLengthTo300InEveryWay) {
    const QalCrcParams& p = params();
    const QalCrc c = made(p);
    Random rnd(0x51ED + GetParam());
    Paths paths(kEveryLength);
    for (size_t n = 0; n <= kEveryLength; ++n) {
        const std::vector<uint8_t> msg = rnd.bytes(n);
        paths.check(c, msg, model_crc(p, msg), rnd);
        if (HasFatalFailure()) return;
    }
}

TEST_P(EveryModel, LongMessagesInEveryWay) {
    const QalCrcParams& p = params();
    const QalCrc c = made(p);
    Random rnd(0x10C6 + GetParam());
    Paths paths(kLongest);
    for (size_t n : kLongLengths) {
        const std::vector<uint8_t> msg = rnd.bytes(n);
        paths.check(c, msg, model_crc(p, msg), rnd);
        if (HasFatalFailure()) return;
    }
    // A mebibyte.
    const std::vector<uint8_t> msg = rnd.bytes(kLongest);
    paths.check(c, msg, model_crc(p, msg), rnd);
}

// Combine of nothing, and over lengths far beyond any message: the library's
// x^(8n) mod G read back through combine (with crcA chosen so that the
// carried value is 1 and crcB = 0, combine gives g(x^(8n) mod G)) against
// powers made here by squaring; and the law that two combines in a row
// equal one over the summed length, with the sum at 2^64 - 1.
TEST_P(EveryModel, CombineOfNothingAndOfHugeLengths) {
    const QalCrcParams& p = params();
    const QalCrc c = made(p);
    const uint64_t m = mask_of(p.width);
    const auto g = [&](uint64_t v) { return p.refout ? reflected(v, p.width) : v; };
    // a * b mod G: b times each power of x that a has, the powers made one
    // step at a time.
    const auto times = [&](uint64_t a, uint64_t b) {
        uint64_t r = 0;
        for (uint32_t i = 0; i < p.width; ++i, b = ((b << 1) & m) ^ (p.poly & (0 - ((b >> (p.width - 1)) & 1)))) {
            if ((a >> i) & 1) r ^= b;
        }
        return r;
    };
    const auto x_to_2k = [&](int k) {  // x^(2^k) mod G
        uint64_t r = p.width > 1 ? 2 : p.poly;
        for (int i = 0; i < k; ++i) r = times(r, r);
        return r;
    };
    const uint64_t one = g(1 ^ p.init) ^ p.xorout;  // crcA whose carried value is 1
    const auto power = [&](uint64_t n) { return g(qalCrcCombine(&c, one, 0, n)); };  // x^(8n) mod G

    Random rnd(0xC0B1 + GetParam());
    const uint64_t a = rnd.next() & m, b = rnd.next() & m, d = rnd.next() & m;
    uint64_t empty = 0;
    ASSERT_EQ(qalCrcCompute(&c, nullptr, 0, &empty), crcOk);
    EXPECT_EQ(qalCrcCombine(&c, a, empty, 0), a) << "lenB 0";
    EXPECT_EQ(power(0), 1u);
    EXPECT_EQ(power(1), x_to_2k(3));
    EXPECT_EQ(power(uint64_t(1) << 32), x_to_2k(35));
    EXPECT_EQ(power(uint64_t(1) << 63), x_to_2k(66));
    EXPECT_EQ(times(power(~uint64_t(0)), x_to_2k(3)), x_to_2k(67)) << "x^(8 (2^64 - 1)) * x^8 = x^(2^67)";
    for (uint64_t n1 : {uint64_t(5), uint64_t(1) << 40, (uint64_t(1) << 63) + 12345, ~uint64_t(0) - 3}) {
        const uint64_t n2 = ~uint64_t(0) - n1;
        EXPECT_EQ(qalCrcCombine(&c, qalCrcCombine(&c, a, b, n1), d, n2),
                  qalCrcCombine(&c, a, qalCrcCombine(&c, b, d, n2), n1 + n2))
            << "n1 " << n1 << ", n2 " << n2;
    }
    EXPECT_EQ(qalCrcCombine(&c, a | ~m, b | ~m, 77), qalCrcCombine(&c, a, b, 77)) << "only the low width bits";
}

std::string model_test_name(const testing::TestParamInfo<size_t>& info) {
    std::string s = kModels[info.param].name;
    for (char& ch : s) {
        if (!std::isalnum((unsigned char)ch)) ch = '_';
    }
    return s;
}
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryModel, testing::Range(size_t(0), kModelCount), model_test_name);

// ---- Models of every width ------------------------------------------------

// Random models of every width 1 to 64 in all four bit orders: the widths
// and orders that no catalogue entry has, on every length to 40 and a long
// message.
TEST(CallerModels, EveryWidthAndBitOrder) {
    Random rnd(0xA11);
    Paths paths(1000);
    for (uint32_t w = 1; w <= 64; ++w) {
        for (uint32_t order = 0; order < 4; ++order) {
            const uint64_t m = mask_of(w);
            QalCrcParams p{};
            p.width = w;
            p.refin = order & 1;
            p.refout = order >> 1;
            p.poly = (rnd.next() & m) | 1;
            if (order == 3) p.poly = m;  // every term: the top bit too
            p.init = rnd.next() & m;
            p.xorout = rnd.next() & m;
            SCOPED_TRACE(describe(p));
            const QalCrc c = made(p);
            EXPECT_EQ(qalCrcStart(&c), p.refin ? reflected(p.init, w) : p.init) << "init in the engine's orientation";
            for (size_t n : {0, 1, 2, 3, 5, 8, 9, 15, 16, 17, 31, 33, 40, 1000}) {
                const std::vector<uint8_t> msg = rnd.bytes(n);
                paths.check(c, msg, model_crc(p, msg), rnd);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The folding engine's four instances (most or least significant bit
// first, residues of 32 or 64 bits) and its widths below them, and the
// crc32 instruction's streams of CRC-32/ISCSI's generator, on every
// length from 0 to 5000 (every head, peel and count of leftover registers
// and blocks of every register width, the steps with prefetching), in one
// call on a buffer that ends at the last readable byte and at two other
// alignments, against the reference's CRC of every prefix.
TEST(EngineSweep, EveryLengthTo5000AtThreeAlignments) {
    constexpr size_t kMost = 5000;
    const char* const names[] = {
        "CRC-32/ISO-HDLC", "CRC-32/ISCSI", "CRC-32/BZIP2", "CRC-64/XZ",  "CRC-64/WE",    "CRC-64/GO-ISO",
        "CRC-40/GSM",      "CRC-31/PHILIPS", "CRC-16/ARC", "CRC-16/IBM-3740", "CRC-5/USB", "CRC-3/GSM",
        "CRC-12/UMTS",     "CRC-24/OPENPGP",
    };
    std::vector<QalCrcParams> models;
    for (const char* name : names) {
        const int i = qal::catalogue::find_model(name);
        ASSERT_GE(i, 0) << name;
        models.push_back(kModels[i]);
    }
    // Widths 33 and 63 reflected and not, which no catalogue entry has.
    models.push_back({33, 1, 1, 0x1ABCDEF01, 0x12345, 0x1, 0, 0, nullptr});
    models.push_back({63, 0, 0, 0x4000000000000001, 0x7FFFFFFFFFFFFFF1, 0, 0, 0, nullptr});
    models.push_back({63, 1, 0, 0x5BADC0FFEE123457, 0x5, 0x3, 0, 0, nullptr});
    // CRC-32/ISCSI's generator, which the crc32 instruction computes, with a
    // caller's init and xorout and the output not reflected.
    models.push_back({32, 1, 0, 0x1EDC6F41, 0x89ABCDEF, 0x13579BDF, 0, 0, nullptr});
    Random rnd(0x5EED);
    const std::vector<uint8_t> data = rnd.bytes(kMost + 8);
    GuardedBuffer guarded(kMost);
    for (const QalCrcParams& p : models) {
        SCOPED_TRACE(describe(p));
        const QalCrc c = made(p);
        for (size_t offset : {0, 1, 7}) {
            // The reference's CRC of every prefix of the message at offset.
            std::vector<uint64_t> want(kMost + 1);
            qal::test::ModelReference r(p);
            want[0] = r.crc();
            for (size_t n = 1; n <= kMost; ++n) {
                r.byte(data[offset + n - 1]);
                want[n] = r.crc();
            }
            for (size_t n = 0; n <= kMost; ++n) {
                const uint8_t* msg = offset == 0 ? guarded.place(data.data(), n) : data.data() + offset;
                ASSERT_EQ(compute(c, msg, n), want[n]) << "length " << n << ", offset " << offset;
            }
        }
    }
}

// A QalCrc holds no pointer: a copy computes what the original does, also
// after the original's storage is overwritten.
TEST(CallerModels, ACopyIsTheModel) {
    QalCrc a;
    ASSERT_EQ(qalCrcInitNamed(&a, "CRC-64/XZ"), crcOk);
    QalCrc b;
    std::memcpy(&b, &a, sizeof a);
    std::memset(&a, 0xFF, sizeof a);
    EXPECT_EQ(compute(b, kDigits, 9), 0x995DC9BBDF1939FAull);
}

// ---- Refusals ---------------------------------------------------------------

// Each refusal with its status, checked in the documented order, and with
// nothing written: the caller's QalCrc, state and CRC keep their bytes.
TEST(ModelErrors, InitRefusesEachBadParameterInOrder) {
    const QalCrcParams good = kModels[size_t(qal::catalogue::find_model("CRC-16/ARC"))];
    struct Case {
        const char* what;
        void (*change)(QalCrcParams&);
        CrcStatus status;
    };
    const Case cases[] = {
        {"width 0", [](QalCrcParams& p) { p.width = 0; }, crcErrPolyDegree},
        {"width 65", [](QalCrcParams& p) { p.width = 65; }, crcErrPolyDegree},
        {"width 2^32 - 1", [](QalCrcParams& p) { p.width = ~0u; }, crcErrPolyDegree},
        {"width 0 before a bad refin", [](QalCrcParams& p) { p.width = 0, p.refin = 2; }, crcErrPolyDegree},
        {"width 65 before poly 0", [](QalCrcParams& p) { p.width = 65, p.poly = 0; }, crcErrPolyDegree},
        {"refin 2", [](QalCrcParams& p) { p.refin = 2; }, crcErrBadArg},
        {"refout 0x100", [](QalCrcParams& p) { p.refout = 0x100; }, crcErrBadArg},
        {"poly 0", [](QalCrcParams& p) { p.poly = 0; }, crcErrBadArg},
        {"poly with bit 16", [](QalCrcParams& p) { p.poly = 0x18005; }, crcErrBadArg},
        {"poly with bit 63", [](QalCrcParams& p) { p.poly |= uint64_t(1) << 63; }, crcErrBadArg},
        {"init with bit 16", [](QalCrcParams& p) { p.init = 0x10000; }, crcErrBadArg},
        {"xorout with bit 40", [](QalCrcParams& p) { p.xorout = uint64_t(1) << 40; }, crcErrBadArg},
        {"width 1, poly 2", [](QalCrcParams& p) { p.width = 1, p.poly = 2, p.init = 0, p.xorout = 0; }, crcErrBadArg},
        {"width 64 takes every bit", [](QalCrcParams& p) { p.width = 64, p.poly = p.init = p.xorout = ~uint64_t(0); }, crcOk},
        {"width 1, poly 1", [](QalCrcParams& p) { p.width = 1, p.poly = 1, p.init = 1, p.xorout = 1; }, crcOk},
        {"check, residue and name are not read", [](QalCrcParams& p) { p.check = p.residue = ~uint64_t(0), p.name = nullptr; }, crcOk},
    };
    for (const Case& t : cases) {
        QalCrcParams p = good;
        t.change(p);
        QalCrc c;
        std::memset(&c, 0x5A, sizeof c);
        EXPECT_EQ(qalCrcInit(&c, &p), t.status) << t.what;
        const bool untouched = std::all_of(reinterpret_cast<const uint8_t*>(&c),
                                           reinterpret_cast<const uint8_t*>(&c) + sizeof c, [](uint8_t v) { return v == 0x5A; });
        EXPECT_EQ(untouched, t.status != crcOk) << t.what;
        EXPECT_EQ(qalCrcInit(nullptr, &p), crcErrNullPtr) << "null model before " << t.what;
    }
    QalCrc c;
    std::memset(&c, 0x5A, sizeof c);
    EXPECT_EQ(qalCrcInit(&c, nullptr), crcErrNullPtr);
    EXPECT_EQ(qalCrcInitNamed(nullptr, "CRC-32"), crcErrNullPtr);
    EXPECT_EQ(qalCrcInitNamed(nullptr, "no such model"), crcErrNullPtr);
    EXPECT_EQ(qalCrcInitNamed(&c, nullptr), crcErrNullPtr);
    EXPECT_TRUE(std::all_of(reinterpret_cast<const uint8_t*>(&c), reinterpret_cast<const uint8_t*>(&c) + sizeof c,
                            [](uint8_t v) { return v == 0x5A; }));
}

TEST(ModelErrors, ComputeAndUpdateRefuseNullPointersAndTakeEmptyMessages) {
    QalCrc c;
    ASSERT_EQ(qalCrcInitNamed(&c, "CRC-32/ISO-HDLC"), crcOk);
    uint64_t crc = 7;
    EXPECT_EQ(qalCrcCompute(nullptr, kDigits, 9, &crc), crcErrNullPtr);
    EXPECT_EQ(qalCrcCompute(nullptr, kDigits, 9, nullptr), crcErrNullPtr);
    EXPECT_EQ(qalCrcCompute(&c, nullptr, 1, &crc), crcErrNullPtr);
    EXPECT_EQ(qalCrcCompute(&c, nullptr, 1, nullptr), crcErrNullPtr);
    EXPECT_EQ(qalCrcCompute(&c, kDigits, 9, nullptr), crcErrNullPtr);
    EXPECT_EQ(crc, 7u);
    EXPECT_EQ(qalCrcCompute(&c, nullptr, 0, &crc), crcOk);
    EXPECT_EQ(crc, 0u) << "the CRC-32 of nothing";

    uint64_t state = 0x1234;
    EXPECT_EQ(qalCrcUpdate(nullptr, &state, kDigits, 9), crcErrNullPtr);
    EXPECT_EQ(qalCrcUpdate(&c, nullptr, kDigits, 9), crcErrNullPtr);
    EXPECT_EQ(qalCrcUpdate(&c, nullptr, nullptr, 0), crcErrNullPtr);
    EXPECT_EQ(qalCrcUpdate(&c, &state, nullptr, 1), crcErrNullPtr);
    EXPECT_EQ(state, 0x1234u);
    EXPECT_EQ(qalCrcUpdate(&c, &state, nullptr, 0), crcOk);
    EXPECT_EQ(state, 0x1234u) << "nothing to add";
    EXPECT_EQ(qalCrcStart(nullptr), 0u);
    EXPECT_EQ(qalCrcFinish(nullptr, 5), 0u);
    EXPECT_EQ(qalCrcCombine(nullptr, 1, 2, 3), 0u);
}

// ---- The catalogue's page ---------------------------------------------------

// docs/models.md lists the table between its two markers, as written here
// from the table: a change of the table that the page misses fails, and the
// page's new text is written beside the test program to copy over.  Read on
// the build's own system only (not from a Windows program under wine).
#if !defined(_WIN32)
std::string hex(uint64_t v, uint32_t w) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%0*llX", int((w + 3) / 4), (unsigned long long)v);
    return s;
}
std::string models_page_table() {
    std::ostringstream t;
    t << "| Name | Width | Poly | Init | RefIn | RefOut | XorOut | Check | Residue | Also known as |\n"
      << "|---|---:|---|---|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < kModelCount; ++i) {
        const QalCrcParams& p = kModels[i];
        if (i == qal::catalogue::kPublishedCount) t << "| *the project's own* |||||||||\n";
        std::string also;
        for (const auto& a : kAliases) {
            if (std::strcmp(a.name, p.name) == 0) also += (also.empty() ? "" : ", ") + std::string(a.alias);
        }
        t << "| " << p.name << " | " << p.width << " | " << hex(p.poly, p.width) << " | " << hex(p.init, p.width)
          << " | " << (p.refin ? "yes" : "no") << " | " << (p.refout ? "yes" : "no") << " | "
          << hex(p.xorout, p.width) << " | " << hex(p.check, p.width) << " | " << hex(p.residue, p.width) << " | "
          << also << " |\n";
    }
    return t.str();
}

TEST(ModelDocs, TheCataloguePageListsTheTable) {
    std::ifstream f(QAL_MODELS_PAGE);
    ASSERT_TRUE(f) << QAL_MODELS_PAGE;
    std::stringstream all;
    all << f.rdbuf();
    const std::string page = all.str();
    const std::string begin = "<!-- the table: written by tests/test_models.cpp -->\n", end = "<!-- end of the table -->";
    const size_t b = page.find(begin), e = page.find(end);
    ASSERT_TRUE(b != std::string::npos && e != std::string::npos && b < e) << "the page's markers";
    const std::string want = models_page_table();
    const std::string have = page.substr(b + begin.size(), e - b - begin.size());
    if (have != want) {
        const std::string written = std::string(page, 0, b + begin.size()) + want + std::string(page, e);
        std::ofstream("models.md") << written;
        FAIL() << "docs/models.md does not list the table as it stands: the page as it should be is in models.md "
                  "in the test's working folder";
    }
}
#endif

}  // namespace
