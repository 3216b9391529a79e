// The real processor-feature gate.
//
// The answer comes from CPUID.  CPUID is slow (and traps to the hypervisor on
// a virtual machine), while the CRC library asks on every call of 17 bytes or
// more, so the feature word is remembered in a constant-initialised atomic:
// zero means "not asked yet", and the first caller fills it in.  Several
// threads may race to fill it; they all store the same value.  No constructor
// runs at load time.
#include "qalcore.h"

#include <atomic>
#include <cpuid.h>

namespace {

constexpr uint32_t kKnown = QALCORE_FEATURE_CLMUL;
constexpr uint32_t kAsked = 0x80000000u;  // marks the cached word as filled in

constinit std::atomic<uint32_t> g_features{0};

uint32_t read_cpuid() {
    uint32_t features = kAsked;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_PCLMUL)) {
        features |= QALCORE_FEATURE_CLMUL;
    }
    return features;
}

}  // namespace

extern "C" QALCORE_API int32_t ownGetFeature(uint32_t mask) {
    uint32_t features = g_features.load(std::memory_order_relaxed);
    if (features == 0) {
        features = read_cpuid();
        g_features.store(features, std::memory_order_relaxed);
    }
    if (mask == 0 || (mask & ~kKnown) != 0) return 0;
    return (features & mask) == mask ? 1 : 0;
}
