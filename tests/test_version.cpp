// SPDX-License-Identifier: MIT
//
// The version record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "qaleh4.h"

namespace {

TEST(Version, RecordHoldsTheBuildsNumbersAndTexts) {
    const VersionRecord* v = qaleGetLibVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, qaleGetLibVersion());
    EXPECT_EQ(v->major, 2022);
    EXPECT_EQ(v->minor, 1);
    EXPECT_EQ(v->patch, 0);
    EXPECT_EQ(v->revision, 0xC8D62893u);
    EXPECT_EQ(std::memcmp(v->target, "h4\0\0", 4), 0);
    EXPECT_STREQ(v->name, "qalE AVX2 (h4)");

    // The version text follows from the numbers.
    char want[64];
    std::snprintf(want, sizeof want, "%d.%d.%d (r0x%08x)", v->major, v->minor, v->patch, v->revision);
    EXPECT_STREQ(v->version, want);
    EXPECT_STREQ(v->version, "2022.1.0 (r0xc8d62893)");

    // "Mmm D YYYY": one blank between fields, no padding of the day.
    EXPECT_TRUE(std::regex_match(std::string(v->buildDate),
                                 std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4}")))
        << v->buildDate;
}

}  // namespace
