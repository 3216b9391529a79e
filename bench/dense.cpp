// SPDX-License-Identifier: MIT
//
// The dense curves: time per call at every length from 1 to 512 bytes and
// then at a spread to 4 KiB that keeps each multiple of 128 bytes and its two
// neighbours, so that a length slower than its neighbours shows wherever a
// path changes (17 bytes, 128 where the wide passes start, 256 where the
// 512-bit pass takes four registers, each multiple of their steps of 128 and
// 256 bytes).
#include <algorithm>

#include "paired.hpp"

namespace qal::bench {

namespace {

const std::vector<int64_t> kDenseLengths = [] {
    std::vector<int64_t> v;
    for (int64_t n = 1; n <= 4096; ++n) {
        if (n <= 512 || n % 32 == 0 || n % 128 == 1 || n % 128 == 127) v.push_back(n);
    }
    return v;
}();

// Every length in each round, a batch of about 10 us per length; a counter
// per length, its fastest round in ns per call.  The rounds spread each
// length's samples over the whole benchmark, so a busy spell of the machine
// slows some rounds of every length rather than every round of a few
// neighbouring ones, and the fastest round leaves it out.
void run_dense(benchmark::State& state, const Impl& impl) {
    const uint8_t* src = data();
    const size_t count = kDenseLengths.size();
    std::vector<int64_t> batch(count);
    std::vector<double> best(count, 1e300);
    for (size_t i = 0; i < count; ++i) batch[i] = batch_of({impl.repeat, size_t(kDenseLengths[i]), impl.cond}, src, 10000.0);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            const Side s{impl.repeat, size_t(kDenseLengths[i]), impl.cond};
            best[i] = std::min(best[i], batch_ns(s, src, batch[i]) / double(batch[i]));
        }
    }
    for (size_t i = 0; i < count; ++i) state.counters[std::to_string(kDenseLengths[i])] = best[i];
}

}  // namespace

// The generic CRC built in (at every width) and with a record, a standard
// member's byte-stream function (at every width), and the peers of the
// first.  201 rounds, about two seconds per curve; three repetitions, which
// the random interleaving spreads over the whole run, so that a busy second
// of the machine lifts one of them only (the report takes each length's
// fastest).
void register_dense() {
    std::vector<const Impl*> curves = {&find(kT10dif, "qalsCRC_8u"), &find(kMpeg2, "qalsCRC_8u"),
                                       &find(kFlexRay, "qalsCRC_8u"), &find(kCrc24a, "qalsCRC24a_8u"),
                                       &find(kT10dif, "isal"),        &find(kT10dif, "isal 128")};
    for (Width w : forced_widths()) {
        curves.push_back(&find(kT10dif, forced_name("qalsCRC_8u", w)));
        curves.push_back(&find(kCrc24a, forced_name("qalsCRC24a_8u", w)));
    }
    for (const Impl* impl : curves) {
        const std::string name = "dense/" + family_name(*impl->family) + "/" + impl->name;
        benchmark::RegisterBenchmark(name.c_str(), run_dense, *impl)->Iterations(201)->Repetitions(3);
    }
}

}  // namespace qal::bench
