// SPDX-License-Identifier: MIT
//
// Throughput of every CRC function of the library beside the implementations
// a user would otherwise pick, measured in one process so that the ratios
// compare like with like (bench.hpp names the parts).
//
// The program calls the library through its own build of it,
// libqaleh4_bench.so: the objects of libqaleh4.so, linked the same way,
// with one more unit that lets the program force a narrower folding width
// (width_control.h).  Its core library is the test double, as for the
// tests, so that the library's own bitwise path can be timed with the gate
// shut.  The CRC models are called the same way through libqalcrc_bench.so,
// the objects of libqalcrc.so with the same unit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench.hpp"
#include "gate_double.h"
#include "qaleh4.h"

namespace qal::bench {

std::string family_name(const char* name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '/', ' ');
    return s;
}

std::string family_name(const Crc& c) { return family_name(c.name); }

namespace {

std::vector<Impl> make_impls() {
    std::vector<Impl> v;
    add_library(v);
    add_peers(v);
    // The rows with neither a member function nor a peer, at the sizes of
    // their table.
    for (Impl& i : v) {
        const bool featured = std::any_of(v.begin(), v.end(), [&](const Impl& o) {
            return o.family == i.family && (o.family->bytes != nullptr || o.name == "isal" || o.name == "boost");
        });
        if (!featured && i.unit == Unit::Bytes) i.sizes = i.name == "no record" ? &kNoRecordTableSizes : &kTableSizes;
    }
    // Timed on all cores too, at the library's own width.
    for (Impl& i : v) {
        i.threaded = (i.family == &kCrcs[kCrc24a] && i.name == "qalsCRC24a_8u") ||
                     (i.family == &kCrcs[kT10dif] && (i.name == "qalsCRC_8u" || i.name == "isal"));
    }
    return v;
}

size_t bytes_of(const Impl& impl, size_t n) { return impl.unit == Unit::Bits ? (n + 7) / 8 : n; }

void run(benchmark::State& state, const Impl& impl) {
    const size_t n = size_t(state.range(0));
    const Under under(impl.cond);
    impl.loop(state, data(), n);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes_of(impl, n)));
}

// All threads at once, each over its own 1 MiB buffer: nothing is shared but
// the constant tables, so the throughput grows with the threads until the
// caches or the memory run out of bandwidth.
void run_threads(benchmark::State& state, const Impl& impl) {
    const size_t n = size_t(1) << 20;
    std::vector<uint8_t> own(data() + size_t(state.thread_index()) * n % kMaxBytes,
                             data() + size_t(state.thread_index()) * n % kMaxBytes + n);
    impl.loop(state, own.data(), n);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// Making a record: one call per polynomial, outside any CRC.
void run_generator(benchmark::State& state) {
    CRCOptPoly rec;
    for (auto _ : state) {
        qalsGenCRCOptPoly_8u(int64_t(kCrcs[kFlexRay].poly), &rec);
        benchmark::DoNotOptimize(rec);
    }
}

}  // namespace

const std::vector<Impl>& impls() {
    static const std::vector<Impl> v = make_impls();
    return v;
}

const Impl& find(size_t row, std::string_view name) {
    for (const Impl& impl : impls()) {
        if (impl.family == &kCrcs[row] && impl.name == name) return impl;
    }
    std::fprintf(stderr, "no implementation %.*s of %s\n", int(name.size()), name.data(), kCrcs[row].name);
    std::exit(1);
}

void register_single() {
    benchmark::RegisterBenchmark("GenCRCOptPoly/qalsGenCRCOptPoly_8u", run_generator);
    for (const Impl& impl : impls()) {
        const std::string name = family_name(*impl.family) + "/" + impl.name;
        benchmark::RegisterBenchmark(name.c_str(), run, impl)->ArgsProduct({*impl.sizes});
    }
}

void register_threads() {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> threads;
    for (int t = 1; t < cores; t *= 2) threads.push_back(t);
    threads.push_back(cores);
    for (const Impl& impl : impls()) {
        if (!impl.threaded) continue;
        const std::string name = "threads/" + family_name(*impl.family) + "/" + impl.name;
        auto* b = benchmark::RegisterBenchmark(name.c_str(), run_threads, impl)->Arg(1 << 20)->UseRealTime();
        for (int t : threads) b->Threads(t);
    }
}

}  // namespace qal::bench

int main(int argc, char** argv) {
    using namespace qal::bench;
    benchmark::Initialize(&argc, argv);
    // The test double is the gate for every function here (so that the
    // bitwise rows can shut it); uncounted, a question costs what it costs
    // the real gate: one load and a test.
    qalDoubleSetCounting(0);
    // The width the library chose, for the report and the console.
    std::fprintf(stderr, "the library chose %u-bit folds on this processor\n", 8 * unsigned(chosen_width()));
    benchmark::AddCustomContext("fold_width", std::to_string(8 * unsigned(chosen_width())));
    std::string forced;
    for (Width w : forced_widths()) {
        if (!forced.empty()) forced += ' ';
        forced += std::to_string(8 * unsigned(w));
    }
    benchmark::AddCustomContext("forced_widths", forced);
    benchmark::AddCustomContext("skipped_widths", skipped_widths());
    if (!prepare_library() || !prepare_models() || !check_all() || !check_face() || !check_models()) return 1;
    register_single();
    register_dense();
    register_pairs();
    register_models();
    register_face();
    register_threads();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
