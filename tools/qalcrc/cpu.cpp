// SPDX-License-Identifier: MIT
#include "cpu.hpp"

#include <cpuid.h>
#include <cstdint>
#include <immintrin.h>

namespace qalcrc {
namespace {

// XCR0, the register state the operating system saves on a context switch.
// The only function compiled for XSAVE: it runs after CPUID said OSXSAVE.
__attribute__((target("xsave"))) uint64_t xcr0() { return _xgetbv(0); }

}  // namespace

std::string missing_cpu_features() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    bool pclmul = false, avx2 = false, bmi2 = false, lzcnt = false, ymm_saved = false;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        pclmul = (c & bit_PCLMUL) != 0;
        // AVX2 needs the operating system to save the YMM registers as well
        // (XCR0 bits 1 and 2: SSE and AVX state).
        ymm_saved = (c & bit_OSXSAVE) != 0 && (xcr0() & 6) == 6;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
        avx2 = (b & bit_AVX2) != 0;
        bmi2 = (b & bit_BMI2) != 0;
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d)) lzcnt = (c & bit_LZCNT) != 0;

    std::string missing;
    auto need = [&](bool have, const char* name) {
        if (have) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    need(avx2 && ymm_saved, avx2 ? "AVX2 (not enabled by the operating system)" : "AVX2");
    need(bmi2, "BMI2");
    need(lzcnt, "LZCNT");
    need(pclmul, "PCLMULQDQ");
    return missing;
}

std::string cpu_refusal() {
    const std::string missing = missing_cpu_features();
    if (missing.empty()) return missing;
    return "this processor lacks " + missing + " (the qaleh4 library needs AVX2, BMI2, LZCNT and PCLMULQDQ)";
}

}  // namespace qalcrc
