// SPDX-License-Identifier: MIT
//
// Alternating rounds of two timed sides: what every paired measurement
// shares, the pairs against the peers (paired.cpp) as well as the library
// against an earlier build of itself (versus.cpp).  A side is anything
// callable as batch(k) that makes k calls and returns the nanoseconds they
// took; this header knows nothing else of it, so that it needs neither
// Google Benchmark nor the library.
//
// Each round times one batch of each side, the two one right after the
// other, so that both meet the same state of the machine (which in a shared
// virtual machine drifts by more than the differences of interest), and the
// side that goes first changes every round: a side that gains from coming
// second (warm predictors, a clock that has ramped up) gains in half the
// rounds only.  The medians over the rounds leave out the rounds that an
// interrupt or another process's burst fell on.
#ifndef QAL_BENCH_ROUNDS_HPP
#define QAL_BENCH_ROUNDS_HPP

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace qal::bench {

// The nanoseconds one run of f takes.
template <class F>
double time_ns(F&& f) {
    using clock_type = std::chrono::steady_clock;
    const auto t0 = clock_type::now();
    f();
    const auto t1 = clock_type::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The number of calls whose batch takes at least `ns`: doubled from `k`.
// After one call that warms the caches, each count is timed three times and
// the fastest decides: one call held up by an interrupt must not stop the
// doubling early and leave batches so short that the clock's granularity is
// what they measure.
template <class Batch>
int64_t batch_of(const Batch& batch, double ns, int64_t k = 1) {
    batch(1);
    k = std::max<int64_t>(k, 1);
    while (k < (int64_t(1) << 30) && std::min({batch(k), batch(k), batch(k)}) < ns) k *= 2;
    return k;
}

// The rounds of one pair: per round each side's time per call, and the
// second side's over the first's.
struct Rounds {
    std::vector<double> ns[2];
    std::vector<double> ratio;

    // One round of k0 calls of side 0 and k1 of side 1; side 0 goes first
    // when `zero_first`.
    template <class Batch0, class Batch1>
    void run(const Batch0& b0, int64_t k0, const Batch1& b1, int64_t k1, bool zero_first) {
        double t[2];
        if (zero_first) {
            t[0] = b0(k0);
            t[1] = b1(k1);
        } else {
            t[1] = b1(k1);
            t[0] = b0(k0);
        }
        ns[0].push_back(t[0] / double(k0));
        ns[1].push_back(t[1] / double(k1));
        ratio.push_back(ns[1].back() / ns[0].back());
    }
};

}  // namespace qal::bench

#endif  // QAL_BENCH_ROUNDS_HPP
