// SPDX-License-Identifier: MIT
//
// Exports the library's internal width control for the benchmark program
// (width_control.h).  Built into libqaleh4_bench.so only.
//
// The paired benchmarks switch the width between batches of calls.
// cap_fold_width asks CPUID every time, and CPUID in a virtual machine exits
// to the hypervisor, whose work evicts some of the caches and predictor state
// of the calls timed next.  So the cap here applies cap_fold_width's rule
// (never more than the processor has) with the processor's answer asked
// once, and stores into the library's one word as cap_fold_width does.
#include "width_control.h"

#include "frame/cpu.hpp"

#define QAL_BENCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

uint32_t have() {
    static const uint32_t w = uint32_t(qal::cpu::detect_fold_width());
    return w;
}

}  // namespace

QAL_BENCH_EXPORT uint32_t qalBenchChosenFoldWidth(void) { return uint32_t(qal::cpu::detect_fold_width()); }

QAL_BENCH_EXPORT void qalBenchCapFoldWidth(uint32_t bytes) {
    qal::cpu::g_fold_width.store(bytes < have() ? bytes : have(), std::memory_order_relaxed);
}

QAL_BENCH_EXPORT uint32_t qalBenchFoldWidth(void) { return uint32_t(qal::cpu::fold_width()); }
