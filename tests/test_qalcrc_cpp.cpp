// SPDX-License-Identifier: MIT
//
// The C++ face of the models (qalcrc.hpp): models by name at compile time
// and at run time, update/value/reset over pieces of any byte range,
// compute and combine, and crc_error for a refused model.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model_reference.hpp"
#include "qalcrc.hpp"
#include "reference.hpp"

namespace {

// The nine-byte message behind the fixed check values below. A string_view's length leaves out the
// terminating zero, which would otherwise enter the CRC.
constexpr std::string_view kDigits = "123456789";

// Evaluated while compiling, so a wrong table entry stops the build. The two spellings show that
// lookup ignores case.
static_assert(qal::crc_params("CRC-32C").width == 32 && qal::crc_params("crc-32c").check == 0xE3069283);
static_assert(qal::crc_params("CRC-64").poly == 0x42F0E1EBA9EA3693);
static_assert(qal::named_crc<"CRC-16/KERMIT">::params.refin == 1);

TEST(ModelsCpp, NamedAtCompileTimeAndAtRunTime) {
    qal::named_crc<"CRC-32C"> c;
    EXPECT_EQ(c.update(kDigits).value(), 0xE3069283u);
    qal::crc_model x("crc-64/xz");
    EXPECT_EQ(x.compute(kDigits), 0x995DC9BBDF1939FAu);
    qal::crc_model k(std::string("KERMIT"));
    EXPECT_EQ(k.compute(kDigits), 0x2189u);
    QalCrcParams own{};
    // refin and refout differ and the width is under a byte; the expected value comes from the
    // reference model, run on the same record.
    own.width = 5, own.refin = 1, own.refout = 0, own.poly = 0x15, own.init = 0x1F, own.xorout = 0x3;
    qal::crc_model m(own);
    const std::vector<uint8_t> v(kDigits.begin(), kDigits.end());
    EXPECT_EQ(m.compute(v), qal::test::model_crc(own, v));
}

TEST(ModelsCpp, PiecesOfAnyByteRangeResetAndCombine) {
    qal::test::Random rnd(77);
    const std::vector<uint8_t> msg = rnd.bytes(1000);
    qal::named_crc<"CRC-24/BLE"> c;
    const uint64_t want = qal::test::model_crc(c.params, msg);
    const std::span<const uint8_t> all(msg);
    // The pieces must follow message order without gaps: 10 + 290 + 200 + 500 = 1000 bytes.
    c.update(std::as_bytes(all.first(10)));        // a span of bytes
    c.update(all.subspan(10, 290));                // a span of uint8_t
    std::array<uint8_t, 200> mid{};
    std::copy(msg.begin() + 300, msg.begin() + 500, mid.begin());
    c.update(mid);                                  // an array
    c.update(std::vector<uint8_t>(msg.begin() + 500, msg.end()));
    EXPECT_EQ(c.value(), want);
    EXPECT_EQ(c.value(), want) << "value() leaves the CRC running";
    c.reset();
    EXPECT_EQ(c.value(), c.compute(std::span<const std::byte>())) << "reset: the CRC of nothing";
    const uint64_t a = c.compute(all.first(123)), b = c.compute(all.subspan(123));
    // The length is that of the second piece, b's: 1000 - 123 = 877 bytes.
    EXPECT_EQ(c.combine(a, b, msg.size() - 123), want);
}

TEST(ModelsCpp, RefusedModelsThrowWithTheirStatus) {
    const auto status_of = [](auto make) {
        try {
            make();
        } catch (const qal::crc_error& e) {
            EXPECT_NE(std::string(e.what()), "");
            return e.status();
        }
        // Reached when nothing was thrown, so an accepted model fails the comparison. The cast
        // keeps both returns at one deduced type.
        return CrcStatus(crcOk);
    };
    EXPECT_EQ(status_of([] { qal::crc_model("CRC-33"); }), crcErrBadArg);
    EXPECT_EQ(status_of([] { qal::crc_model(static_cast<const char*>(nullptr)); }), crcErrNullPtr);
    QalCrcParams p = qal::crc_params("CRC-32");
    p.width = 0;
    // Braces are needed: crc_model(p); would declare a new variable p instead of constructing from
    // this one.
    EXPECT_EQ(status_of([&] { qal::crc_model{p}; }), crcErrPolyDegree);
    // The width is now valid, but poly is still CRC-32's 0x04C11DB7, so the expected status
    // changes.
    p.width = 8;
    EXPECT_EQ(status_of([&] { qal::crc_model{p}; }), crcErrBadArg) << "poly beyond 8 bits";
}

}  // namespace
