// SPDX-License-Identifier: MIT
// The real processor-feature gate.
//
// The answer comes from CPUID.  CPUID is slow (and traps to the hypervisor on
// a virtual machine), while the CRC library asks on every call of 17 bytes or
// more, so the answer is remembered in a constant-initialised atomic: zero
// means "not asked yet", and the first caller fills it in.  Several threads
// may race to fill it; they all store the same value.  No constructor runs at
// load time.
#include "qalcore.h"

#include <atomic>
#include <cpuid.h>

namespace {

constexpr uint32_t kKnown = QALCORE_FEATURE_CLMUL;

// The feature bits that a mask must not name: every bit but those of the
// known features that are present.  Never zero once filled in, since not
// every bit is a known feature.
constinit std::atomic<uint32_t> g_absent{0};

[[gnu::noinline, gnu::cold]] uint32_t read_cpuid() {
    uint32_t present = 0;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_PCLMUL)) {
        present |= QALCORE_FEATURE_CLMUL;
    }
    const uint32_t absent = ~(present & kKnown);
    g_absent.store(absent, std::memory_order_relaxed);
    return absent;
}

}  // namespace

// Asked on the library's hot path, so it is one load and one test.
extern "C" QALCORE_API int32_t ownGetFeature(uint32_t mask) {
    uint32_t absent = g_absent.load(std::memory_order_relaxed);
    if (__builtin_expect(absent == 0, 0)) absent = read_cpuid();
    return int32_t((mask & absent) == 0);
}
