// SPDX-License-Identifier: MIT
//
// Linked into the test programs that link the library's objects: before the
// tests run, QAL_TEST_FOLD_WIDTH (16, 32 or 64 bytes) caps the width of the
// folding passes, so that ctest can run a whole program once per width.  The
// test program reads the variable, never the library.  A width the processor
// lacks is capped to what it has, with a message.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/cpu.hpp"

namespace {

struct CapFromEnvironment {
    CapFromEnvironment() {
        const char* v = std::getenv("QAL_TEST_FOLD_WIDTH");
        if (v == nullptr || *v == '\0') return;
        const unsigned long bytes = std::strtoul(v, nullptr, 10);
        if (bytes != 16 && bytes != 32 && bytes != 64) {
            std::fprintf(stderr, "QAL_TEST_FOLD_WIDTH=%s: not 16, 32 or 64\n", v);
            std::exit(2);
        }
        qal::cpu::cap_fold_width(qal::cpu::FoldWidth(bytes));
        const unsigned got = unsigned(qal::cpu::fold_width());
        if (got != bytes) std::printf("this processor has no %lu-byte folds: running %u-byte ones\n", bytes, got);
        else std::printf("folding width capped at %u bytes\n", got);
    }
};
const CapFromEnvironment g_cap;

}  // namespace
