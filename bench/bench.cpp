// Throughput of every CRC function of the library beside the implementations
// a user would otherwise pick, measured in one process so that the ratios
// compare like with like.
//
// Every benchmark is named "<family>/<implementation>/<size>": a family is
// one CRC (polynomial, initial value, final xor), and every implementation in
// it must compute exactly that CRC, which main() checks against the
// bit-by-bit reference before anything is timed.  Sizes are in bytes, or in
// bits for the bit-stream functions; bytes_per_second always counts bytes.
//
// The program links the core library's test double, like the tests do, so
// that the library's own bitwise path can be timed with the gate shut.
#include <benchmark/benchmark.h>
#include <boost/crc.hpp>
#include <isa-l/crc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gate_double.h"
#include "qaleh4.h"
#include "reference.hpp"

namespace {

// ---- Data -----------------------------------------------------------------

constexpr size_t kMaxBytes = size_t(64) << 20;

// One random buffer, large enough for the biggest size and bigger than the
// last-level cache at that size; every single-threaded benchmark reads it from
// its start.
const uint8_t* data() {
    static const uint8_t* const buf = [] {
        auto* p = static_cast<uint8_t*>(std::aligned_alloc(64, kMaxBytes));
        qal::test::Random rnd(0x5EED);
        for (size_t i = 0; i < kMaxBytes; i += 8) {
            const uint64_t v = rnd.next();
            std::memcpy(p + i, &v, 8);
        }
        return p;
    }();
    return buf;
}

const std::vector<int64_t> kByteSizes = {1,    8,    16,    17,      32,        64,         128,
                                         129,  256,  1024,  4 << 10, 64 << 10,  1 << 20,    64 << 20};
const std::vector<int64_t> kBitSizes = [] {
    std::vector<int64_t> v = {24, 40, 64, 128, 1024, 8448};
    for (int64_t b : kByteSizes) v.push_back(b * 8);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}();

// ---- Families ---------------------------------------------------------------

// The CRC every implementation of a family computes, in the usual parameter
// model: width, polynomial with its leading term, initial register, no
// reflection, final xor.
struct Family {
    const char* name;
    uint64_t poly;
    unsigned width;
    uint32_t init;
    uint32_t xorout;
};

const Family kCrc16{"CRC16", 0x11023, 16, 0, 0};
const Family kCrc24a{"CRC24a", 0x1864CFB, 24, 0, 0};
const Family kCrc24b{"CRC24b", 0x1800063, 24, 0, 0};
const Family kCrc24c{"CRC24c", 0x1B2B117, 24, 0, 0};
const Family kT10dif{"T10-DIF", 0x18BB7, 16, 0, 0};
const Family kCrc32{"CRC32", 0x104C11DB7, 32, 0xFFFFFFFF, 0xFFFFFFFF};
const Family kCcitt{"CRC16-CCITT", 0x11021, 16, 0, 0};
// A polynomial the library has no built-in constants for (CRC-24/FLEXRAY-A).
const Family kFlexRay{"FlexRay", 0x15D6DCB, 24, 0xFEDCBA, 0};

uint32_t reference(const Family& f, const uint8_t* src, size_t n) {
    return qal::test::reference_crc(src, n, f.poly, f.width, f.init) ^ f.xorout;
}

// ---- Implementations ----------------------------------------------------------

enum class Unit { Bytes, Bits };

// The CRC of the first n units of src.
using CrcFn = uint32_t (*)(const uint8_t* src, size_t n);
// A benchmark's timed loop over one implementation.
using Loop = void (*)(benchmark::State& state, const uint8_t* src, size_t n);

// k calls of an implementation, for the paired timing below.
using Repeat = void (*)(const uint8_t* src, size_t n, int64_t k);

// The timed loop calls the implementation in place, as a caller would: no
// call through a pointer stands between the loop and the function measured.
template <CrcFn F>
void timed(benchmark::State& state, const uint8_t* src, size_t n) {
    for (auto _ : state) benchmark::DoNotOptimize(F(src, n));
}

template <CrcFn F>
void repeated(const uint8_t* src, size_t n, int64_t k) {
    for (int64_t i = 0; i < k; ++i) benchmark::DoNotOptimize(F(src, n));
}

// One implementation: the fixture of its benchmark.  `gate` is the answer the
// core library's double gives while it runs (0: the library's bitwise path).
struct Impl {
    const Family* family;
    const char* name;
    Unit unit;
    CrcFn fn;       // for the check against the reference
    Loop loop;      // for the timing
    Repeat repeat;  // for the paired timing
    int32_t gate = 1;
    bool threaded = false;  // also timed on all cores at once
};

template <CrcFn F>
constexpr Impl impl(const Family* family, const char* name, Unit unit, int32_t gate = 1, bool threaded = false) {
    return {family, name, unit, F, timed<F>, repeated<F>, gate, threaded};
}

template <CrcStatus (*F)(const uint8_t*, int32_t, uint32_t*)>
uint32_t lib_bytes(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    F(src, int32_t(n), &crc);
    return crc;
}

// A bit-stream function over n bits from bit 0, its field at bit 0 of dst
// (K bytes written).  The field is read back byte by byte: one wider load
// over the library's narrower stores could not be forwarded from them and
// would stall every call on the benchmark's side.
template <CrcStatus (*F)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t), unsigned K>
uint32_t lib_bits(const uint8_t* src, size_t n) {
    uint8_t dst[K];
    F(src, 0, dst, 0, int32_t(n));
    uint32_t crc = 0;
    for (unsigned j = 0; j < K; ++j) crc |= uint32_t(dst[j]) << (8 * j);
    return crc;
}

// The generic CRC for a polynomial with built-in constants, register from 0.
template <int64_t P>
uint32_t generic(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalsCRC_8u(src, int32_t(n), P, nullptr, 0, &crc);
    return crc;
}

// Filled in main() before anything runs.
CRCOptPoly g_flexray_record;

template <bool WithRecord>
uint32_t flexray(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalsCRC_8u(src, int32_t(n), int64_t(kFlexRay.poly), WithRecord ? &g_flexray_record : nullptr, kFlexRay.init,
               &crc);
    return crc;
}

// The table-driven baseline: one 256-entry table, one byte per step, most
// significant bit first (as a 3GPP stack would write it for CRC24a).
struct TableCrc24 {
    uint32_t t[256];
    explicit constexpr TableCrc24(uint32_t poly) : t{} {
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t r = b << 16;
            for (int k = 0; k < 8; ++k) r = (r & 0x800000) ? ((r << 1) ^ poly) & 0xFFFFFF : (r << 1) & 0xFFFFFF;
            t[b] = r;
        }
    }
    uint32_t operator()(const uint8_t* src, size_t n) const {
        uint32_t r = 0;
        for (size_t i = 0; i < n; ++i) r = ((r << 8) & 0xFFFFFF) ^ t[(r >> 16) ^ src[i]];
        return r;
    }
};
constexpr TableCrc24 kTable24a(0x864CFB);
uint32_t table24a(const uint8_t* src, size_t n) { return kTable24a(src, n); }

template <unsigned W, uint64_t P, uint32_t Init = 0>
uint32_t boost_crc(const uint8_t* src, size_t n) {
    boost::crc_optimal<W, P, Init, 0, false, false> c;
    c.process_bytes(src, n);
    return c.checksum();
}

// ISA-L: T10-DIF is 0x18BB7 with init 0; crc32_ieee is 0x104C11DB7 with the
// initial register and the result inverted.
uint32_t isal_t10dif(const uint8_t* src, size_t n) { return crc16_t10dif(0, src, n); }
uint32_t isal_crc32(const uint8_t* src, size_t n) { return crc32_ieee(0, src, n); }
uint32_t generic_crc32(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalsCRC_8u(src, int32_t(n), 0x104C11DB7, nullptr, 0xFFFFFFFF, &crc);
    return ~crc;
}

const Impl kImpls[] = {
    // CRC24a: the library, its bitwise path, and the table-driven peers.
    impl<lib_bytes<qalsCRC24a_8u>>(&kCrc24a, "qalsCRC24a_8u", Unit::Bytes, 1, true),
    impl<generic<0x1864CFB>>(&kCrc24a, "qalsCRC_8u", Unit::Bytes),
    impl<lib_bytes<qalsCRC24a_8u>>(&kCrc24a, "bitwise", Unit::Bytes, 0),
    impl<boost_crc<24, 0x864CFB>>(&kCrc24a, "boost", Unit::Bytes),
    impl<table24a>(&kCrc24a, "table", Unit::Bytes),
    // The other standard members, beside the generic CRC of their polynomial.
    impl<lib_bytes<qalsCRC24b_8u>>(&kCrc24b, "qalsCRC24b_8u", Unit::Bytes),
    impl<generic<0x1800063>>(&kCrc24b, "qalsCRC_8u", Unit::Bytes),
    impl<lib_bytes<qalsCRC24c_8u>>(&kCrc24c, "qalsCRC24c_8u", Unit::Bytes),
    impl<generic<0x1B2B117>>(&kCrc24c, "qalsCRC_8u", Unit::Bytes),
    impl<lib_bytes<qalsCRC16_8u>>(&kCrc16, "qalsCRC16_8u", Unit::Bytes),
    impl<generic<0x11023>>(&kCrc16, "qalsCRC_8u", Unit::Bytes),
    impl<generic<0x11021>>(&kCcitt, "qalsCRC_8u", Unit::Bytes),
    // The bit-stream functions, and one of them with the gate shut.
    impl<lib_bits<qalsCRC16_1u, 2>>(&kCrc16, "qalsCRC16_1u", Unit::Bits),
    impl<lib_bits<qalsCRC24a_1u, 3>>(&kCrc24a, "qalsCRC24a_1u", Unit::Bits),
    impl<lib_bits<qalsCRC24b_1u, 3>>(&kCrc24b, "qalsCRC24b_1u", Unit::Bits),
    impl<lib_bits<qalsCRC24c_1u, 3>>(&kCrc24c, "qalsCRC24c_1u", Unit::Bits),
    impl<lib_bits<qalsCRC24c_1u, 3>>(&kCrc24c, "bitwise 1u", Unit::Bits, 0),
    // A polynomial without built-in constants: with a record, without one
    // (the bitwise kernel), and the table-driven peer.
    impl<flexray<true>>(&kFlexRay, "qalsCRC_8u", Unit::Bytes),
    impl<flexray<false>>(&kFlexRay, "no record", Unit::Bytes),
    impl<boost_crc<24, 0x5D6DCB, 0xFEDCBA>>(&kFlexRay, "boost", Unit::Bytes),
    // The generic CRC beside ISA-L.
    impl<generic<0x18BB7>>(&kT10dif, "qalsCRC_8u", Unit::Bytes, 1, true),
    impl<isal_t10dif>(&kT10dif, "isal", Unit::Bytes, 1, true),
    impl<generic_crc32>(&kCrc32, "qalsCRC_8u", Unit::Bytes),
    impl<isal_crc32>(&kCrc32, "isal", Unit::Bytes),
};

// ---- Running ------------------------------------------------------------------

size_t bytes_of(const Impl& impl, size_t n) { return impl.unit == Unit::Bits ? (n + 7) / 8 : n; }

void run(benchmark::State& state, const Impl& impl) {
    const size_t n = size_t(state.range(0));
    const uint8_t* src = data();
    qalDoubleSetAnswer(impl.gate);
    impl.loop(state, src, n);
    qalDoubleSetAnswer(1);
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

// Two implementations timed against each other: they run in alternating
// batches of calls (each going first every other round) within one
// benchmark, so that both meet the same state of the machine, which in a
// shared virtual machine drifts by more than the differences of interest.
// The counters are each one's ns per call (the median over the rounds) and
// the median of the per-round ratios, the peer's time over the library's
// (above 1: the library is faster).
const Impl* find(const char* family, const char* name) {
    for (const Impl& impl : kImpls) {
        if (std::strcmp(impl.family->name, family) == 0 && std::strcmp(impl.name, name) == 0) return &impl;
    }
    return nullptr;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void run_pair(benchmark::State& state, const Impl& lib, const Impl& peer) {
    using clock = std::chrono::steady_clock;
    const size_t n = size_t(state.range(0));
    const uint8_t* src = data();
    // About 20 us of calls per batch, at least one call.
    const int64_t batch = std::max<int64_t>(1, int64_t(200000 / (n + 64)));
    std::vector<double> t_lib, t_peer, ratios;
    bool lib_first = true;
    for (auto _ : state) {
        double t[2];
        for (int k = 0; k < 2; ++k) {
            const Impl& impl = (k == 0) == lib_first ? lib : peer;
            const auto t0 = clock::now();
            impl.repeat(src, n, batch);
            const auto t1 = clock::now();
            t[&impl == &lib ? 0 : 1] = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(batch);
        }
        t_lib.push_back(t[0]);
        t_peer.push_back(t[1]);
        ratios.push_back(t[1] / t[0]);
        lib_first = !lib_first;
    }
    state.counters["lib_ns"] = median(t_lib);
    state.counters["peer_ns"] = median(t_peer);
    state.counters["ratio"] = median(ratios);
}

// The pairs: the generic CRC against ISA-L, and the standard members against
// the generic CRC of their polynomial.
struct Pair {
    const char* family;
    const char* lib;
    const char* peer;
    int64_t from;  // the smallest size timed
};
const Pair kPairs[] = {
    {"T10-DIF", "qalsCRC_8u", "isal", 32},       {"CRC32", "qalsCRC_8u", "isal", 32},
    {"CRC16", "qalsCRC16_8u", "qalsCRC_8u", 1024}, {"CRC24a", "qalsCRC24a_8u", "qalsCRC_8u", 1024},
    {"CRC24b", "qalsCRC24b_8u", "qalsCRC_8u", 1024}, {"CRC24c", "qalsCRC24c_8u", "qalsCRC_8u", 1024},
};

// Every implementation against the reference at lengths around the paths'
// thresholds, so that a benchmark never times a wrong CRC.
bool check_all() {
    const uint8_t* src = data();
    bool ok = true;
    for (const Impl& impl : kImpls) {
        qalDoubleSetAnswer(impl.gate);
        for (size_t n : {1, 3, 16, 17, 31, 64, 129, 255, 256, 1000, 4099, 70001}) {
            const uint32_t want = reference(*impl.family, src, n);
            const uint32_t got = impl.fn(src, impl.unit == Unit::Bits ? n * 8 : n);
            if (got != want) {
                std::fprintf(stderr, "%s/%s: %zu bytes: 0x%X, expected 0x%X\n", impl.family->name, impl.name, n,
                             got, want);
                ok = false;
            }
        }
        qalDoubleSetAnswer(1);
    }
    return ok;
}

// Making a record: one call per polynomial, outside any CRC.
void run_generator(benchmark::State& state) {
    CRCOptPoly rec;
    for (auto _ : state) {
        qalsGenCRCOptPoly_8u(int64_t(kFlexRay.poly), &rec);
        benchmark::DoNotOptimize(rec);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The test double is the gate for every function here (so that the
    // bitwise rows can shut it); uncounted, a question costs what it costs
    // the real gate: one load and a test.
    qalDoubleSetCounting(0);
    if (qalsGenCRCOptPoly_8u(int64_t(kFlexRay.poly), &g_flexray_record) != crcOk) return 1;
    if (!check_all()) return 1;
    benchmark::RegisterBenchmark("GenCRCOptPoly/qalsGenCRCOptPoly_8u", run_generator);

    for (const Impl& impl : kImpls) {
        const std::string name = std::string(impl.family->name) + "/" + impl.name;
        benchmark::RegisterBenchmark(name.c_str(), run, impl)
            ->ArgsProduct({impl.unit == Unit::Bits ? kBitSizes : kByteSizes});
    }

    for (const Pair& pair : kPairs) {
        const Impl* lib = find(pair.family, pair.lib);
        const Impl* peer = find(pair.family, pair.peer);
        if (lib == nullptr || peer == nullptr) return 1;
        const std::string name = std::string("pair/") + pair.family + "/" + pair.lib + "/" + pair.peer;
        auto* b = benchmark::RegisterBenchmark(name.c_str(), run_pair, *lib, *peer);
        for (int64_t size : kByteSizes) {
            if (size >= pair.from) b->Arg(size);
        }
        // 101 rounds: the medians are those of an odd count.  One repetition
        // is enough, the rounds being the samples.
        b->Iterations(101)->Repetitions(1);
    }

    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> threads;
    for (int t = 1; t < cores; t *= 2) threads.push_back(t);
    threads.push_back(cores);
    for (const Impl& impl : kImpls) {
        if (!impl.threaded) continue;
        const std::string name = std::string("threads/") + impl.family->name + "/" + impl.name;
        auto* b = benchmark::RegisterBenchmark(name.c_str(), run_threads, impl)->Arg(1 << 20)->UseRealTime();
        for (int t : threads) b->Threads(t);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
