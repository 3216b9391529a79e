// SPDX-License-Identifier: MIT
//
// The real core library: its answer follows CPUID, and the CRC library runs
// correctly with it.
#include <gtest/gtest.h>

#include <cpuid.h>
#include <vector>

#include "qalcore.h"
#include "reference.hpp"
#include "rows.hpp"

using namespace qal::test;

namespace {

TEST(RealGate, AnswersWhetherTheProcessorHasPclmulqdq) {
    unsigned eax, ebx, ecx = 0, edx;
    ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
    const bool has = (ecx & bit_PCLMUL) != 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ownGetFeature(0x800) != 0, has);
    EXPECT_NE(ownGetFeature(0), 0);       // names no feature
    EXPECT_EQ(ownGetFeature(0x1), 0);     // a feature this gate does not know
    EXPECT_EQ(ownGetFeature(0x801), 0);   // one known, one unknown
}

TEST(RealGate, LibraryComputesWithTheRealGate) {
    Random rnd(99);
    const std::vector<uint8_t> data = rnd.bytes(4096);
    for (const Crc& m : members()) {
        for (int32_t len : {1, 17, 129, 1000, 4096}) {
            uint32_t crc = 0;
            ASSERT_EQ(m.bytes(data.data(), len, &crc), crcOk);
            EXPECT_EQ(crc, reference_crc(data.data(), size_t(len), m.poly, m.width)) << m.name << " " << len;
        }
    }
}

}  // namespace
