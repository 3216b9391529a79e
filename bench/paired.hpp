// SPDX-License-Identifier: MIT
//
// The paired timer.  Two implementations run in alternating batches of calls
// (each going first every other round, rounds.hpp) within one benchmark, so
// that both meet the same state of the machine, which in a shared virtual
// machine drifts by more than the differences of interest.  Each side has
// its own size (the same message can be a number of bytes to one function
// and of bits to the other), its own conditions (gate, folding width), and
// its own batch, grown until it takes about 20 us.  The counters are each one's ns
// per call (the median over the rounds) and the median of the per-round
// ratios, the peer's time over the library's (above 1: the library is
// faster).
#ifndef QAL_BENCH_PAIRED_HPP
#define QAL_BENCH_PAIRED_HPP

#include "bench.hpp"
#include "rounds.hpp"

namespace qal::bench {

struct Side {
    Repeat repeat;
    size_t n;
    Conditions cond;
};

// k calls of a side over src under its conditions, in ns.
double batch_ns(const Side& side, const uint8_t* src, int64_t k);

// The number of calls that take at least `ns` nanoseconds.
int64_t batch_of(const Side& side, const uint8_t* src, double ns = 20000.0);

// The alternating rounds of one benchmark; sets lib_ns, peer_ns and ratio.
void run_pair(benchmark::State& state, const Side& lib, const Side& peer);

// Registers a paired benchmark of 101 rounds: the medians are those of an
// odd count.  One repetition is enough, the rounds being the samples.
// `extra`: counters of the benchmark's own beside the timer's, for the
// report (a target, a width).
benchmark::internal::Benchmark* register_pair(const std::string& name, const Side& lib, const Side& peer,
                                              const benchmark::UserCounters& extra = {});

}  // namespace qal::bench

#endif  // QAL_BENCH_PAIRED_HPP
