// SPDX-License-Identifier: MIT
//
// Exports a library's internal width control for the benchmark program
// (width_control.h).  Built into each benchmark library, beside the objects
// of its library: into libqaleh4_bench.so as qalBench*, and with
// QAL_BENCH_QALCRC into libqalcrc_bench.so as qalCrcBench*.  Each library
// has its own word and its own copy of the processor check (frame/cpu.cpp
// is compiled into both), so that one library's objects cannot serve the
// other's control, and the two sets of names let one process hold both.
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
#ifdef QAL_BENCH_QALCRC
#define QAL_BENCH_NAME(name) qalCrcBench##name
#else
#define QAL_BENCH_NAME(name) qalBench##name
#endif

namespace {

uint32_t have() {
    static const uint32_t w = uint32_t(qal::cpu::detect_fold_width());
    return w;
}

}  // namespace

QAL_BENCH_EXPORT uint32_t QAL_BENCH_NAME(ChosenFoldWidth)(void) { return uint32_t(qal::cpu::detect_fold_width()); }

QAL_BENCH_EXPORT void QAL_BENCH_NAME(CapFoldWidth)(uint32_t bytes) {
    qal::cpu::g_fold_width.store(bytes < have() ? bytes : have(), std::memory_order_relaxed);
}

QAL_BENCH_EXPORT uint32_t QAL_BENCH_NAME(FoldWidth)(void) { return uint32_t(qal::cpu::fold_width()); }
