// SPDX-License-Identifier: MIT
//
// Test double of the core library: answers what the test set and counts
// every question.  Counters are atomic so that concurrent tests may use it.
#include "gate_double.h"
#include "qalcore.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_answer{1};
std::atomic<bool> g_counting{true};
std::atomic<int64_t> g_calls{0};
std::atomic<int64_t> g_calls_clmul{0};
std::atomic<int64_t> g_calls_other{0};
}  // namespace

extern "C" {

QALCORE_API int32_t ownGetFeature(uint32_t mask) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_calls.fetch_add(1, std::memory_order_relaxed);
        (mask == QALCORE_FEATURE_CLMUL ? g_calls_clmul : g_calls_other).fetch_add(1, std::memory_order_relaxed);
    }
    return g_answer.load(std::memory_order_relaxed);
}

QAL_DOUBLE_API void qalDoubleSetCounting(int32_t on) { g_counting.store(on != 0); }

QAL_DOUBLE_API void qalDoubleSetAnswer(int32_t answer) { g_answer.store(answer); }

QAL_DOUBLE_API void qalDoubleReset(void) {
    g_calls.store(0);
    g_calls_clmul.store(0);
    g_calls_other.store(0);
}

QAL_DOUBLE_API int64_t qalDoubleCalls(void) { return g_calls.load(); }

QAL_DOUBLE_API int64_t qalDoubleCallsWithMask(uint32_t mask) {
    return mask == QALCORE_FEATURE_CLMUL ? g_calls_clmul.load() : -1;
}

}  // extern "C"
