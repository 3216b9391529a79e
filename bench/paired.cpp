// SPDX-License-Identifier: MIT
//
// The paired timer (paired.hpp), and the pairs of the library's functions
// against their peers: the generic CRC and the standard members against
// ISA-L at every folding width, each narrower width against the next, a
// caller's record against a built-in polynomial, the members against the
// generic CRC of their polynomial, and all cores at once.
#include "paired.hpp"

#include <algorithm>
#include <thread>

namespace qal::bench {

double batch_ns(const Side& side, const uint8_t* src, int64_t k) {
    const Under under(side.cond);
    return time_ns([&] { side.repeat(src, side.n, k); });
}

int64_t batch_of(const Side& side, const uint8_t* src, double ns) {
    return batch_of([&](int64_t k) { return batch_ns(side, src, k); }, ns);
}

void run_pair(benchmark::State& state, const Side& lib, const Side& peer) {
    const uint8_t* src = data();
    const auto lib_batch = [&](int64_t k) { return batch_ns(lib, src, k); };
    const auto peer_batch = [&](int64_t k) { return batch_ns(peer, src, k); };
    const int64_t k_lib = batch_of(lib, src), k_peer = batch_of(peer, src);
    Rounds r;
    for (auto _ : state) r.run(lib_batch, k_lib, peer_batch, k_peer, r.ratio.size() % 2 == 0);
    state.counters["lib_ns"] = median(r.ns[0]);
    state.counters["peer_ns"] = median(r.ns[1]);
    state.counters["ratio"] = median(r.ratio);
}

// All cores at once, paired: every thread over its own copy of the message
// takes turns between a batch of the library's calls and one of the peer's,
// all threads on the same side at the same time (they start together and
// their batches take the same time), each side going first every other
// round.  The counter is the threads' mean of their median per-round ratios
// (peer's time over the library's): both sides meet the same load of the
// machine, which the separate benchmarks of the table of all cores do not.
void run_pair_threads(benchmark::State& state, const Side& lib, const Side& peer) {
    const size_t at = size_t(state.thread_index()) * lib.n % (kMaxBytes - lib.n);
    const std::vector<uint8_t> own(data() + at, data() + at + lib.n);
    constexpr int64_t kBatch = 4;
    const auto batch = [&](const Side& side) {
        return [&side, &own](int64_t k) { return time_ns([&] { side.repeat(own.data(), side.n, k); }); };
    };
    Rounds r;
    for (auto _ : state) r.run(batch(lib), kBatch, batch(peer), kBatch, r.ratio.size() % 2 == 0);
    state.counters["ratio"] = benchmark::Counter(median(r.ratio), benchmark::Counter::kAvgThreads);
}

benchmark::internal::Benchmark* register_pair(const std::string& name, const Side& lib, const Side& peer,
                                              const benchmark::UserCounters& extra) {
    return benchmark::RegisterBenchmark(name.c_str(),
                                        [lib, peer, extra](benchmark::State& s) {
                                            run_pair(s, lib, peer);
                                            for (const auto& [key, value] : extra) s.counters[key] = value;
                                        })
        ->Iterations(101)
        ->Repetitions(1);
}

namespace {

// One side of a pair: an implementation under its own conditions or at a
// forced width, and its name in the benchmark's name.
struct Part {
    const Impl* impl;
    Conditions cond;
    std::string label;
};

Part own(size_t row, std::string_view name) {
    const Impl& i = find(row, name);
    return {&i, i.cond, i.name};
}

Part at_width(size_t row, std::string_view name, Width w) {
    Part p = own(row, name);
    p.cond.width = w;
    p.label = forced_name(name, w);
    return p;
}

Side side(const Part& p, int64_t bytes) {
    return {p.impl->repeat, size_t(p.impl->unit == Unit::Bits ? 8 * bytes : bytes), p.cond};
}

// "pair/<family>/<library side>/<peer side>/<message bytes>"; a peer of
// another family carries the family's name before its own.
void add(const Part& lib, const Part& peer, const std::vector<int64_t>& sizes, int64_t from = 0) {
    const std::string peer_label =
        peer.impl->family == lib.impl->family ? peer.label : family_name(*peer.impl->family) + " " + peer.label;
    const std::string name = "pair/" + family_name(*lib.impl->family) + "/" + lib.label + "/" + peer_label + "/";
    for (int64_t size : sizes) {
        if (size >= from) register_pair(name + std::to_string(size), side(lib, size), side(peer, size));
    }
}

}  // namespace

void register_pairs() {
    // The generic CRC at the library's own width against ISA-L's dispatching
    // functions and its 128-bit ones; then each narrower width forced.
    for (size_t row : {kT10dif, kMpeg2}) {
        add(own(row, "qalsCRC_8u"), own(row, "isal"), kByteSizes, 32);
        add(own(row, "qalsCRC_8u"), own(row, "isal 128"), kByteSizes, 32);
        for (Width w : forced_widths()) add(at_width(row, "qalsCRC_8u", w), own(row, "isal"), kPairSizes);
    }
    // The standard members of both streams against ISA-L's crc16_t10dif,
    // which folds the same way as their engine, at every width.
    for (const auto& [row, name] : {std::pair{kCrc24a, "qalsCRC24a_8u"}, std::pair{kCrc16, "qalsCRC16_8u"},
                                    std::pair{kCrc24a, "qalsCRC24a_1u"}}) {
        add(own(row, name), own(kT10dif, "isal"), kPairSizes);
        for (Width w : forced_widths()) add(at_width(row, name, w), own(kT10dif, "isal"), kPairSizes);
    }
    // 256-bit folds against 128-bit ones, from the length the wide passes
    // start at.
    if (has_width(Width::x256)) {
        for (const auto& [row, name] : {std::pair{kT10dif, "qalsCRC_8u"}, std::pair{kMpeg2, "qalsCRC_8u"},
                                        std::pair{kCrc24a, "qalsCRC24a_8u"}}) {
            add(at_width(row, name, Width::x256), at_width(row, name, Width::x128), kPairSizes, 256);
        }
    }
    // All cores at once, each thread over its own 1 MiB, at the library's own
    // width (the conditions of both sides are the defaults).
    {
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        const Side lib = side(own(kT10dif, "qalsCRC_8u"), int64_t(1) << 20);
        const Side peer = side(own(kT10dif, "isal"), int64_t(1) << 20);
        benchmark::RegisterBenchmark("pair-threads/CRC-16 T10-DIF/qalsCRC_8u/isal/1048576",
                                     [lib, peer](benchmark::State& s) { run_pair_threads(s, lib, peer); })
            ->Iterations(101)
            ->Repetitions(1)
            ->Threads(cores)
            ->UseRealTime();
    }
    // A caller's record against the built-in constants of a polynomial of the
    // same degree.
    add(own(kFlexRay, "qalsCRC_8u"), own(kCrc24a, "qalsCRC_8u"), kPairSizes, 256);
    // The standard members against the generic CRC of their polynomial.
    for (const Impl& impl : impls()) {
        if (impl.family->bytes != nullptr && impl.unit == Unit::Bytes && impl.cond.gate == 1 &&
            impl.cond.width == Width::chosen && impl.name.rfind("qals", 0) == 0 && impl.name != "qalsCRC_8u") {
            const size_t row = size_t(impl.family - kCrcs);
            add(own(row, impl.name), own(row, "qalsCRC_8u"), kByteSizes, 1024);
        }
    }
}

}  // namespace qal::bench
