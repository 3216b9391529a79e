// SPDX-License-Identifier: MIT
//
// Throughput of every CRC function of the library beside the implementations
// a user would otherwise pick, measured in one process so that the ratios
// compare like with like.
//
// Every benchmark is named "<family>/<implementation>/<size>": a family is
// one row of the catalogue (catalogue/catalogue.hpp), and every
// implementation in it must compute exactly that row's CRC, which main()
// checks against the bit-by-bit reference before anything is timed.  Each
// row brings its own implementations (its byte- and bit-stream functions if
// it is a standard member, the generic CRC if qalsCRC_8u takes its degree),
// so a row added to the catalogue is benchmarked without another edit; the
// peers and the gate-shut paths are added to the rows they compute.  Sizes
// are in bytes, or in bits for the bit-stream functions; bytes_per_second
// always counts bytes.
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
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue.hpp"
#include "gate_double.h"
#include "qaleh4.h"
#include "msb_model.hpp"
#include "qaleh4_bits.h"
#include "reference.hpp"

namespace {

using qal::catalogue::Crc;
using qal::catalogue::kCrcCount;
using qal::catalogue::kCrcs;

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

// Every length from 1 to kDenseMax bytes, for the curves that show a single
// slow length between fast neighbours.
constexpr int64_t kDenseMax = 300;

const std::vector<int64_t> kByteSizes = {1,    8,    16,    17,      32,        64,         128,
                                         129,  256,  1024,  4 << 10, 64 << 10,  1 << 20,    64 << 20};
// The sizes of the table of every catalogue CRC, for the rows that appear
// nowhere else (no peer, no member function): their figures differ from
// those of the other rows only by the polynomial.
const std::vector<int64_t> kTableSizes = {1, 16, 17, 64, 256, 1024, 64 << 10, 1 << 20, 64 << 20};
const std::vector<int64_t> kNoRecordTableSizes = {64 << 10};
// The bit-exact face: the short blocks of control channels (CRC6 over 12
// bits, CRC11 over 20, CRC24C over 44), a transport block of 8448 bits, and
// long ones.
const std::vector<int64_t> kFaceSizes = {12, 20, 40, 44, 128, 1024, 8448, int64_t(8) << 10, int64_t(8) << 20,
                                         int64_t(8) << 26};
const std::vector<int64_t> kBitSizes = [] {
    std::vector<int64_t> v = {24, 40, 64, 128, 1024, 8448};
    for (int64_t b : kByteSizes) v.push_back(b * 8);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}();

// ---- Families ---------------------------------------------------------------

// A family's name in a benchmark name, where '/' separates the parts.
std::string family_name(const Crc& c) {
    std::string s = c.name;
    std::replace(s.begin(), s.end(), '/', ' ');
    return s;
}

uint32_t reference(const Crc& f, const uint8_t* src, size_t n) {
    return qal::test::reference_crc(src, n, f.poly, f.width, f.init);
}

// The catalogue index of a row, at compile time.
constexpr size_t row_index(std::string_view name) {
    for (size_t i = 0; i < kCrcCount; ++i) {
        if (name == kCrcs[i].name) return i;
    }
    return kCrcCount;
}

// The rows the peers below compute.
constexpr size_t kCrc24a = row_index("CRC24a");
constexpr size_t kCrc24c = row_index("CRC24c");
constexpr size_t kT10dif = row_index("CRC-16/T10-DIF");
constexpr size_t kMpeg2 = row_index("CRC-32/MPEG-2");
constexpr size_t kFlexRay = row_index("CRC-24/FLEXRAY-A");
static_assert(kCrc24a < kCrcCount && kCrc24c < kCrcCount && kT10dif < kCrcCount && kMpeg2 < kCrcCount &&
              kFlexRay < kCrcCount);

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
    const Crc* family;
    std::string name;
    Unit unit;
    CrcFn fn;       // for the check against the reference
    Loop loop;      // for the timing
    Repeat repeat;  // for the paired timing
    int32_t gate = 1;
    bool threaded = false;  // also timed on all cores at once
    const std::vector<int64_t>* sizes = unit == Unit::Bits ? &kBitSizes : &kByteSizes;
};

template <CrcFn F>
Impl impl(size_t row, std::string name, Unit unit, int32_t gate = 1) {
    return {&kCrcs[row], std::move(name), unit, F, timed<F>, repeated<F>, gate};
}

// A row's byte-stream function.
template <size_t I>
uint32_t row_bytes(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    kCrcs[I].bytes(src, int32_t(n), &crc);
    return crc;
}

// A row's bit-stream function over n bits from bit 0, its field at bit 0 of
// dst.  The field is read back byte by byte: one wider load over the
// library's narrower stores could not be forwarded from them and would stall
// every call on the benchmark's side.
template <size_t I>
uint32_t row_bits(const uint8_t* src, size_t n) {
    constexpr unsigned K = kCrcs[I].width / 8;
    uint8_t dst[K];
    kCrcs[I].bits(src, 0, dst, 0, int32_t(n));
    uint32_t crc = 0;
    for (unsigned j = 0; j < K; ++j) crc |= uint32_t(dst[j]) << (8 * j);
    return crc;
}

// Records of the rows that are not built in, filled in main() before anything
// runs.
CRCOptPoly g_records[kCrcCount];

// The generic CRC of a row, from the row's initial value: with the row's
// record, or with none (for a built-in polynomial the library's own
// constants, for any other the bitwise kernel).
template <size_t I, bool WithRecord>
uint32_t row_generic(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalsCRC_8u(src, int32_t(n), int64_t(kCrcs[I].poly), WithRecord ? &g_records[I] : nullptr, kCrcs[I].init, &crc);
    return crc;
}

// The bit-exact face's state of the rows it serves, filled in main().
QalBitCrc g_face[kCrcCount];

// The face over n bits of src from bit offset Off, from the row's initial
// value.
template <size_t I, int64_t Off = 0>
uint32_t row_face(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalBitCrc(&g_face[I], src, Off, int64_t(n), kCrcs[I].init, &crc);
    return crc;
}

// What a row brings: its member functions, the generic CRC of its
// polynomial (with a record, and without one, when none is built in), and
// the bit-exact face when the row is one of its generators.
template <size_t I>
void add_row(std::vector<Impl>& v) {
    constexpr const Crc& c = kCrcs[I];
    if constexpr (c.bytes != nullptr) {
        v.push_back(impl<row_bytes<I>>(I, std::string("qals") + c.name + "_8u", Unit::Bytes));
        v.push_back(impl<row_bits<I>>(I, std::string("qals") + c.name + "_1u", Unit::Bits));
    }
    if constexpr (qal::catalogue::generic(c)) {
        if constexpr (c.builtin >= 0) {
            v.push_back(impl<row_generic<I, false>>(I, "qalsCRC_8u", Unit::Bytes));
        } else {
            v.push_back(impl<row_generic<I, true>>(I, "qalsCRC_8u", Unit::Bytes));
            v.push_back(impl<row_generic<I, false>>(I, "no record", Unit::Bytes));
        }
    }
    if constexpr (c.gcrc != nullptr) {
        Impl face = impl<row_face<I>>(I, std::string("qalBitCrc ") + c.gcrc, Unit::Bits);
        face.sizes = &kFaceSizes;
        v.push_back(face);
    }
}

template <size_t... I>
void add_rows(std::vector<Impl>& v, std::index_sequence<I...>) {
    (add_row<I>(v), ...);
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
static_assert(kCrcs[kCrc24a].width == 24 && kCrcs[kCrc24a].init == 0);
constexpr TableCrc24 kTable24a(uint32_t(kCrcs[kCrc24a].poly & 0xFFFFFF));
uint32_t table24a(const uint8_t* src, size_t n) { return kTable24a(src, n); }

// Boost.CRC with a row's parameters.
template <size_t I>
uint32_t boost_crc(const uint8_t* src, size_t n) {
    constexpr unsigned W = kCrcs[I].width;
    constexpr uint32_t kMask = W == 32 ? ~uint32_t(0) : (uint32_t(1) << W) - 1;
    boost::crc_optimal<W, uint32_t(kCrcs[I].poly) & kMask, kCrcs[I].init, 0, false, false> c;
    c.process_bytes(src, n);
    return c.checksum();
}

// ISA-L: crc16_t10dif is 0x18BB7 from a register of 0; crc32_ieee is
// 0x104C11DB7 from the inverse of its argument, the result inverted, so
// inverting it once more gives CRC-32/MPEG-2 (the not costs nothing beside
// the CRC).  Those two pick the widest code the processor runs (on one with
// AVX-512 and VPCLMULQDQ, 512-bit folds).  The library folds 128 bits per
// carry-less multiplication, as ISA-L's AVX versions do, which its shared
// library exports beside the dispatching functions: they are the peer of
// the same instruction set.
extern "C" uint16_t crc16_t10dif_02(uint16_t init, const uint8_t* buf, uint64_t len);
extern "C" uint32_t crc32_ieee_02(uint32_t init, const uint8_t* buf, uint64_t len);
uint32_t isal_t10dif(const uint8_t* src, size_t n) { return crc16_t10dif(0, src, n); }
uint32_t isal_mpeg2(const uint8_t* src, size_t n) { return ~crc32_ieee(0, src, n); }
uint32_t isal128_t10dif(const uint8_t* src, size_t n) { return crc16_t10dif_02(0, src, n); }
uint32_t isal128_mpeg2(const uint8_t* src, size_t n) { return ~crc32_ieee_02(0, src, n); }

std::vector<Impl> make_impls() {
    std::vector<Impl> v;
    add_rows(v, std::make_index_sequence<kCrcCount>());
    // The gate shut: the library's bitwise paths.
    v.push_back(impl<row_bytes<kCrc24a>>(kCrc24a, "bitwise", Unit::Bytes, 0));
    v.push_back(impl<row_bits<kCrc24c>>(kCrc24c, "bitwise 1u", Unit::Bits, 0));
    // The peers: table-driven CRCs, and ISA-L's folding ones.
    v.push_back(impl<boost_crc<kCrc24a>>(kCrc24a, "boost", Unit::Bytes));
    v.push_back(impl<table24a>(kCrc24a, "table", Unit::Bytes));
    v.push_back(impl<boost_crc<kFlexRay>>(kFlexRay, "boost", Unit::Bytes));
    v.push_back(impl<isal_t10dif>(kT10dif, "isal", Unit::Bytes));
    v.push_back(impl<isal_mpeg2>(kMpeg2, "isal", Unit::Bytes));
    v.push_back(impl<isal128_t10dif>(kT10dif, "isal 128", Unit::Bytes));
    v.push_back(impl<isal128_mpeg2>(kMpeg2, "isal 128", Unit::Bytes));
    // The rows with neither a member function nor a peer, at the sizes of
    // their table.
    for (Impl& i : v) {
        const bool featured = std::any_of(v.begin(), v.end(), [&](const Impl& o) {
            return o.family == i.family && (o.family->bytes != nullptr || o.name == "isal" || o.name == "boost");
        });
        if (!featured && i.unit == Unit::Bytes) i.sizes = i.name == "no record" ? &kNoRecordTableSizes : &kTableSizes;
    }
    // Timed on all cores too.
    for (Impl& i : v) {
        i.threaded = (i.family == &kCrcs[kCrc24a] && i.name == "qalsCRC24a_8u") ||
                     (i.family == &kCrcs[kT10dif] && (i.name == "qalsCRC_8u" || i.name == "isal"));
    }
    return v;
}
const std::vector<Impl> kImpls = make_impls();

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
// Each side has its own size (the same message can be a number of bytes to
// one function and of bits to the other) and its own batch, grown until it
// takes about 20 us.  The counters are each one's ns per call (the median
// over the rounds) and the median of the per-round ratios, the peer's time
// over the library's (above 1: the library is faster).
struct Side {
    Repeat repeat;
    size_t n;
};

const Impl& find(size_t row, const char* name) {
    for (const Impl& impl : kImpls) {
        if (impl.family == &kCrcs[row] && impl.name == name) return impl;
    }
    std::fprintf(stderr, "no implementation %s of %s\n", name, kCrcs[row].name);
    std::exit(1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

using clock_type = std::chrono::steady_clock;

double batch_ns(const Side& side, const uint8_t* src, int64_t k) {
    const auto t0 = clock_type::now();
    side.repeat(src, side.n, k);
    const auto t1 = clock_type::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// The number of calls that take at least `ns` nanoseconds, after one call
// that warms the caches.  Each count is timed three times and the fastest
// decides: one call held up by an interrupt must not stop the doubling early
// and leave batches so short that the clock's granularity is what they
// measure.
int64_t batch_of(const Side& side, const uint8_t* src, double ns = 20000.0) {
    side.repeat(src, side.n, 1);
    int64_t k = 1;
    while (k < (int64_t(1) << 30) &&
           std::min({batch_ns(side, src, k), batch_ns(side, src, k), batch_ns(side, src, k)}) < ns) {
        k *= 2;
    }
    return k;
}

void run_pair(benchmark::State& state, Side lib, Side peer) {
    const uint8_t* src = data();
    const int64_t batch[2] = {batch_of(lib, src), batch_of(peer, src)};
    std::vector<double> t_lib, t_peer, ratios;
    bool lib_first = true;
    for (auto _ : state) {
        double t[2];
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == lib_first ? 0 : 1;
            t[side] = batch_ns(side == 0 ? lib : peer, src, batch[side]) / double(batch[side]);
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

// 101 rounds: the medians are those of an odd count.  One repetition is
// enough, the rounds being the samples.
void register_pair(const std::string& name, Side lib, Side peer) {
    benchmark::RegisterBenchmark(name.c_str(), run_pair, lib, peer)->Iterations(101)->Repetitions(1);
}

// The pairs over the byte sizes from `from` on: the generic CRC against
// ISA-L, and the standard members against the generic CRC of their
// polynomial.
struct Pair {
    size_t row;
    const char* lib;
    const char* peer;
    int64_t from;  // the smallest size timed
};

std::vector<Pair> pairs() {
    std::vector<Pair> v = {{kT10dif, "qalsCRC_8u", "isal", 32},
                           {kMpeg2, "qalsCRC_8u", "isal", 32},
                           {kT10dif, "qalsCRC_8u", "isal 128", 32},
                           {kMpeg2, "qalsCRC_8u", "isal 128", 32}};
    for (const Impl& impl : kImpls) {
        if (impl.family->bytes != nullptr && impl.unit == Unit::Bytes && impl.gate == 1 &&
            impl.name.rfind("qals", 0) == 0 && impl.name != "qalsCRC_8u") {
            v.push_back({size_t(impl.family - kCrcs), impl.name.c_str(), "qalsCRC_8u", 1024});
        }
    }
    return v;
}

// ---- The bit-exact face against the calls it is measured by ------------------

constexpr size_t kGcrc11 = row_index("gCRC11");
constexpr size_t kGcrc6 = row_index("gCRC6");
static_assert(kGcrc11 < kCrcCount && kGcrc6 < kCrcCount && kCrcs[kCrc24a].gcrc != nullptr &&
              kCrcs[kCrc24c].gcrc != nullptr);

// k combinations of a CRC with that of a following block of n bits, each
// taking the previous result: one after the other, as a caller would.
template <size_t I>
void combine_repeat(const uint8_t* src, size_t n, int64_t k) {
    uint32_t a = src[0], b = src[1];
    for (int64_t i = 0; i < k; ++i) {
        a = qalBitCrcCombine(&g_face[I], a, b, int64_t(n));
        benchmark::DoNotOptimize(a);
    }
}

// A pair whose ratio, the second side's time over the first's, has a target:
// at most `target` (the face against a call of the same work), or at least
// (a combination against computing the CRC it saves).
struct FacePair {
    std::string title;
    Side first, second;
    double target;
    bool at_least;
};

std::vector<FacePair> face_pairs() {
    const Side bytes24a{repeated<row_bytes<kCrc24a>>, 1056};
    const Side bits24c{repeated<row_bits<kCrc24c>>, 40};
    std::vector<FacePair> v = {
        {"gCRC24A 8448 bits at offset 0 : qalsCRC24a_8u 1056 B", bytes24a,
         {repeated<row_face<kCrc24a, 0>>, 8448}, 1.05, false},
        {"gCRC24A 8443 bits at offset 3 : qalsCRC24a_8u 1056 B", bytes24a,
         {repeated<row_face<kCrc24a, 3>>, 8443}, 1.10, false},
    };
    for (size_t n : {size_t(64) << 10, size_t(1) << 20, size_t(64) << 20}) {
        const std::string size = n >= (1u << 20) ? std::to_string(n >> 20) + " MiB" : std::to_string(n >> 10) + " KiB";
        v.push_back({"gCRC24A " + size + " at offset 0 : qalsCRC24a_8u " + size, {bytes24a.repeat, n},
                     {repeated<row_face<kCrc24a, 0>>, 8 * n}, 1.05, false});
        v.push_back({"gCRC24A " + size + " less 5 bits at offset 3 : qalsCRC24a_8u " + size, {bytes24a.repeat, n},
                     {repeated<row_face<kCrc24a, 3>>, 8 * n - 5}, 1.10, false});
    }
    v.push_back({"gCRC24C 44 bits : qalsCRC24c_1u 40 bits", bits24c, {repeated<row_face<kCrc24c, 0>>, 44}, 1.5, false});
    v.push_back({"gCRC11 20 bits : qalsCRC24c_1u 40 bits", bits24c, {repeated<row_face<kGcrc11, 0>>, 20}, 2.0, false});
    v.push_back({"gCRC6 12 bits : qalsCRC24c_1u 40 bits", bits24c, {repeated<row_face<kGcrc6, 0>>, 12}, 2.0, false});
    v.push_back({"gCRC24A over 8 Mi bits : qalBitCrcCombine for bitLenB 8 Mi bits", {combine_repeat<kCrc24a>, 8u << 20},
                 {repeated<row_face<kCrc24a, 0>>, 8u << 20}, 100.0, true});
    return v;
}

// The face at the offsets and lengths timed, against the bit-serial model of
// the tests, and a combination against the CRC of the whole.
bool check_face() {
    const uint8_t* src = data();
    bool ok = true;
    auto expect = [&](const char* what, uint32_t got, uint32_t want) {
        if (got != want) {
            std::fprintf(stderr, "%s: 0x%X, expected 0x%X\n", what, got, want);
            ok = false;
        }
    };
    for (size_t bits : {size_t(1), size_t(5), size_t(44), size_t(8443), size_t(70001)}) {
        expect("gCRC24A at offset 3", row_face<kCrc24a, 3>(src, bits), qal::test::msb_crc(kCrcs[kCrc24a].poly, src, 3, bits, 0));
        expect("gCRC11", row_face<kGcrc11>(src, bits), qal::test::msb_crc(kCrcs[kGcrc11].poly, src, 0, bits, 0));
        expect("gCRC6", row_face<kGcrc6>(src, bits), qal::test::msb_crc(kCrcs[kGcrc6].poly, src, 0, bits, 0));
    }
    // A = the first 1000 bits, B the next 8 Mi bits.
    uint32_t a = 0, b = 0, ab = 0;
    qalBitCrc(&g_face[kCrc24a], src, 0, 1000, 0, &a);
    qalBitCrc(&g_face[kCrc24a], src, 1000, int64_t(8) << 20, 0, &b);
    qalBitCrc(&g_face[kCrc24a], src, 0, 1000 + (int64_t(8) << 20), 0, &ab);
    expect("combine", qalBitCrcCombine(&g_face[kCrc24a], a, b, int64_t(8) << 20), ab);
    return ok;
}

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
                std::fprintf(stderr, "%s/%s: %zu bytes: 0x%X, expected 0x%X\n", impl.family->name,
                             impl.name.c_str(), n, got, want);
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
        qalsGenCRCOptPoly_8u(int64_t(kCrcs[kFlexRay].poly), &rec);
        benchmark::DoNotOptimize(rec);
    }
}

// The implementations drawn over every length from 1 to kDenseMax bytes: the
// generic CRC built in and with a record, a standard member's byte-stream
// function, and the peers of the first.
struct Dense {
    size_t row;
    const char* name;
};
const Dense kDense[] = {{kT10dif, "qalsCRC_8u"},
                       {kFlexRay, "qalsCRC_8u"},
                       {kCrc24a, "qalsCRC24a_8u"},
                       {kT10dif, "isal"},
                       {kT10dif, "isal 128"}};

// Every length from 1 to kDenseMax in each round, a batch of about 10 us per
// length; a counter per length, its fastest round in ns per call.  The
// rounds spread each length's samples over the whole benchmark, so a busy
// spell of the machine slows some rounds of every length rather than every
// round of a few neighbouring ones, and the fastest round leaves it out.
void run_dense(benchmark::State& state, const Impl& impl) {
    const uint8_t* src = data();
    qalDoubleSetAnswer(impl.gate);
    std::vector<int64_t> batch(kDenseMax + 1);
    std::vector<double> best(kDenseMax + 1, 1e300);
    for (int64_t n = 1; n <= kDenseMax; ++n) batch[n] = batch_of({impl.repeat, size_t(n)}, src, 10000.0);
    for (auto _ : state) {
        for (int64_t n = 1; n <= kDenseMax; ++n) {
            best[n] = std::min(best[n], batch_ns({impl.repeat, size_t(n)}, src, batch[n]) / double(batch[n]));
        }
    }
    qalDoubleSetAnswer(1);
    for (int64_t n = 1; n <= kDenseMax; ++n) state.counters[std::to_string(n)] = best[n];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The test double is the gate for every function here (so that the
    // bitwise rows can shut it); uncounted, a question costs what it costs
    // the real gate: one load and a test.
    qalDoubleSetCounting(0);
    for (size_t i = 0; i < kCrcCount; ++i) {
        if (qal::catalogue::generic(kCrcs[i]) && qalsGenCRCOptPoly_8u(int64_t(kCrcs[i].poly), &g_records[i]) != crcOk)
            return 1;
    }
    for (size_t i = 0; i < kCrcCount; ++i) {
        if (kCrcs[i].gcrc != nullptr && qalBitCrcInit(&g_face[i], kCrcs[i].poly) != crcOk) return 1;
    }
    if (!check_all() || !check_face()) return 1;
    benchmark::RegisterBenchmark("GenCRCOptPoly/qalsGenCRCOptPoly_8u", run_generator);

    for (const Impl& impl : kImpls) {
        const std::string name = family_name(*impl.family) + "/" + impl.name;
        benchmark::RegisterBenchmark(name.c_str(), run, impl)
            ->ArgsProduct({*impl.sizes});
    }

    // 201 rounds of every length up to kDenseMax, about a second per curve;
    // three repetitions, which the random interleaving spreads over the whole
    // run, so that a busy second of the machine lifts one of them only (the
    // report takes each length's fastest).
    for (const Dense& d : kDense) {
        const Impl& impl = find(d.row, d.name);
        const std::string name = "dense/" + family_name(*impl.family) + "/" + impl.name;
        benchmark::RegisterBenchmark(name.c_str(), run_dense, impl)->Iterations(201)->Repetitions(3);
    }

    for (const Pair& pair : pairs()) {
        const Impl& lib = find(pair.row, pair.lib);
        const Impl& peer = find(pair.row, pair.peer);
        const std::string name = "pair/" + family_name(kCrcs[pair.row]) + "/" + pair.lib + "/" + pair.peer + "/";
        for (int64_t size : kByteSizes) {
            if (size >= pair.from) register_pair(name + std::to_string(size), {lib.repeat, size_t(size)},
                                                 {peer.repeat, size_t(size)});
        }
    }

    const std::vector<FacePair> faces = face_pairs();
    for (size_t i = 0; i < faces.size(); ++i) {
        const FacePair& pair = faces[i];
        benchmark::RegisterBenchmark(("face/" + pair.title).c_str(),
                                     [pair, i](benchmark::State& state) {
                                         run_pair(state, pair.first, pair.second);
                                         state.counters["target"] = pair.target;
                                         state.counters["at_least"] = pair.at_least ? 1 : 0;
                                         state.counters["order"] = double(i);  // for the report
                                     })
            ->Iterations(101)
            ->Repetitions(1);
    }

    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> threads;
    for (int t = 1; t < cores; t *= 2) threads.push_back(t);
    threads.push_back(cores);
    for (const Impl& impl : kImpls) {
        if (!impl.threaded) continue;
        const std::string name = "threads/" + family_name(*impl.family) + "/" + impl.name;
        auto* b = benchmark::RegisterBenchmark(name.c_str(), run_threads, impl)->Arg(1 << 20)->UseRealTime();
        for (int t : threads) b->Threads(t);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
