// SPDX-License-Identifier: MIT
// CPUID and XGETBV, asked once for the wide registers (frame/cpu.hpp).
#include "frame/cpu.hpp"

#include <cpuid.h>

namespace qal::cpu {

constinit std::atomic<uint32_t> g_fold_width{0};

namespace {

// CPUID.1:ECX
constexpr uint32_t kOsxsave = 1u << 27;
constexpr uint32_t kAvx = 1u << 28;
// CPUID.(7,0):EBX and ECX
constexpr uint32_t kAvx2 = 1u << 5;
constexpr uint32_t kAvx512f = 1u << 16;
constexpr uint32_t kAvx512bw = 1u << 30;
constexpr uint32_t kAvx512vl = 1u << 31;
constexpr uint32_t kVpclmulqdq = 1u << 10;
// XCR0: the register state the operating system saves on a context switch.
// Bits 1 and 2 are the XMM and the upper YMM halves; bits 5 to 7 the mask
// registers and the two halves of the ZMM state, all three needed by any
// EVEX-encoded instruction.
constexpr uint64_t kYmmState = 0x6;
constexpr uint64_t kZmmState = 0xE6;

uint64_t xgetbv0() {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return uint64_t(hi) << 32 | lo;
}

// Intel processors whose clock drops when 512-bit registers are busy, so that
// a CRC on them would slow down the code around it: Ice Lake (client and
// server) and Tiger Lake keep 256-bit registers.  Later Intel parts from
// Sapphire Rapids on, and AMD's Zen 4 and Zen 5, run 512-bit ones at full
// speed.  Family 6 models.
constexpr uint32_t kPreferYmmModels[] = {0x6A, 0x6C, 0x7D, 0x7E, 0x9D, 0x8C, 0x8D};

bool prefers_ymm() {
    unsigned eax, ebx, ecx, edx;
    __cpuid(0, eax, ebx, ecx, edx);
    const bool intel = ebx == 0x756E6547 && edx == 0x49656E69 && ecx == 0x6C65746E;  // "GenuineIntel"
    if (!intel) return false;
    __cpuid(1, eax, ebx, ecx, edx);
    const uint32_t family = (eax >> 8) & 0xF;
    const uint32_t model = ((eax >> 4) & 0xF) | ((eax >> 12) & 0xF0);
    if (family != 6) return false;
    for (uint32_t m : kPreferYmmModels) {
        if (m == model) return true;
    }
    return false;
}

}  // namespace

FoldWidth detect_fold_width() {
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid_max(0, nullptr) < 7) return FoldWidth::x128;
    __cpuid(1, eax, ebx, ecx, edx);
    // XGETBV may be executed only where the OS has set CR4.OSXSAVE.
    if ((ecx & (kOsxsave | kAvx)) != (kOsxsave | kAvx)) return FoldWidth::x128;
    const uint64_t xcr0 = xgetbv0();
    if ((xcr0 & kYmmState) != kYmmState) return FoldWidth::x128;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    // VPCLMULQDQ on its own bit: processors with it on 256-bit registers
    // alone exist (no AVX-512 at all).
    if ((ecx & kVpclmulqdq) == 0 || (ebx & kAvx2) == 0) return FoldWidth::x128;
    const uint32_t avx512 = kAvx512f | kAvx512bw | kAvx512vl;
    if ((ebx & avx512) != avx512 || (xcr0 & kZmmState) != kZmmState || prefers_ymm()) return FoldWidth::x256;
    return FoldWidth::x512;
}

FoldWidth learn_fold_width() {
    const FoldWidth d = detect_fold_width();
    g_fold_width.store(uint32_t(d), std::memory_order_relaxed);
    return d;
}

void cap_fold_width(FoldWidth cap) {
    const FoldWidth have = detect_fold_width();
    g_fold_width.store(uint32_t(have) < uint32_t(cap) ? uint32_t(have) : uint32_t(cap), std::memory_order_relaxed);
}

}  // namespace qal::cpu
