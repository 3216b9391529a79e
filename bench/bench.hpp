// SPDX-License-Identifier: MIT
//
// What the parts of the benchmark program share: the data, the sizes, the
// catalogue rows it names, and the implementations with the conditions each
// runs under (the gate's answer, the folding width).
//
// Every benchmark is named "<family>/<implementation>/<size>": a family is
// one row of the catalogue (catalogue/catalogue.hpp), and every
// implementation in it must compute exactly that row's CRC, which checks.cpp
// holds against the bit-by-bit reference before anything is timed.  Sizes
// are in bytes, or in bits for the bit-stream functions; bytes_per_second
// always counts bytes.
#ifndef QAL_BENCH_BENCH_HPP
#define QAL_BENCH_BENCH_HPP

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.hpp"

namespace qal::bench {

using catalogue::Crc;
using catalogue::kCrcCount;
using catalogue::kCrcs;

// ---- Data (data.cpp) --------------------------------------------------------

constexpr size_t kMaxBytes = size_t(64) << 20;

// One random buffer, large enough for the biggest size and bigger than the
// last-level cache at that size; every single-threaded benchmark reads it from
// its start.
const uint8_t* data();

// The byte sizes of the featured rows.
extern const std::vector<int64_t> kByteSizes;
// The sizes of the rows that appear nowhere else.
extern const std::vector<int64_t> kTableSizes;
extern const std::vector<int64_t> kNoRecordTableSizes;
// The bit-exact face's block lengths, in bits.
extern const std::vector<int64_t> kFaceSizes;
// The bit-stream functions' lengths, in bits.
extern const std::vector<int64_t> kBitSizes;
// The sizes of the pairs of every folding width against ISA-L.
extern const std::vector<int64_t> kPairSizes;
// The sizes of the CRC models against their peers (models.cpp), and of
// every catalogue model against CRC-32/ISO-HDLC.
extern const std::vector<int64_t> kModelSizes;
extern const std::vector<int64_t> kCatalogueModelSizes;
// The sizes of the rows of a forced narrower width: from the first length a
// wide pass runs at (below it, every width runs the same code).
extern const std::vector<int64_t> kWideSizes;
// The same messages in bits, for the bit-stream functions.
extern const std::vector<int64_t> kWideBitSizes;

// ---- Rows of the catalogue ---------------------------------------------------

// A family's or a model's name in a benchmark name, where '/' separates the
// parts: "CRC-32 ISO-HDLC".
std::string family_name(const Crc& c);
std::string family_name(const char* name);

// The catalogue index of a row, at compile time.
constexpr size_t row_index(std::string_view name) {
    for (size_t i = 0; i < kCrcCount; ++i) {
        if (name == kCrcs[i].name) return i;
    }
    return kCrcCount;
}

constexpr size_t kCrc16 = row_index("CRC16");
constexpr size_t kCrc24a = row_index("CRC24a");
constexpr size_t kCrc24c = row_index("CRC24c");
constexpr size_t kT10dif = row_index("CRC-16/T10-DIF");
constexpr size_t kMpeg2 = row_index("CRC-32/MPEG-2");
constexpr size_t kXmodem = row_index("CRC-16/XMODEM");
constexpr size_t kFlexRay = row_index("CRC-24/FLEXRAY-A");
constexpr size_t kGcrc11 = row_index("gCRC11");
constexpr size_t kGcrc6 = row_index("gCRC6");
static_assert(kCrc16 < kCrcCount && kCrc24a < kCrcCount && kCrc24c < kCrcCount && kT10dif < kCrcCount &&
              kMpeg2 < kCrcCount && kXmodem < kCrcCount && kFlexRay < kCrcCount && kGcrc11 < kCrcCount &&
              kGcrc6 < kCrcCount);

// ---- Folding widths (widths.cpp) ---------------------------------------------

// The register width of the library's folding passes, in bytes; `chosen` is
// the library's own choice for this processor.
enum class Width : uint32_t { chosen = 0, x128 = 16, x256 = 32, x512 = 64 };

// What the library chooses here, never `chosen`.
Width chosen_width();
// "x128", "x256", "x512".
const char* width_name(Width w);
// The narrower widths this processor has, each to be forced as rows of its
// own, widest first.  Prints once which are skipped and why.
const std::vector<Width>& forced_widths();
// Why a narrower width is not forced, in words ("" if none is left out).
const std::string& skipped_widths();
// Whether the library can run the width here: any width up to its own
// choice.
bool has_width(Width w);

// ---- Implementations (library.cpp, peers.cpp) --------------------------------

enum class Unit { Bytes, Bits };

// The CRC of the first n units of src.
using CrcFn = uint32_t (*)(const uint8_t* src, size_t n);
// A benchmark's timed loop over one implementation.
using Loop = void (*)(benchmark::State& state, const uint8_t* src, size_t n);
// k calls of an implementation, for the paired timing.
using Repeat = void (*)(const uint8_t* src, size_t n, int64_t k);

// The timed loop calls the implementation in place, as a caller would: no
// call through a pointer stands between the loop and the function measured.
template <CrcFn F>
void timed(benchmark::State& state, const uint8_t* src, size_t n) {
    for (auto _ : state) benchmark::DoNotOptimize(F(src, n));
}

// F: any function of (src, n) that returns a CRC, of 32 or 64 bits.
template <auto F>
void repeated(const uint8_t* src, size_t n, int64_t k) {
    for (int64_t i = 0; i < k; ++i) benchmark::DoNotOptimize(F(src, n));
}

// What an implementation runs under: the answer the core library's double
// gives (0: the library's bitwise path) and the folding width, the same for
// both libraries (qaleh4 and qalcrc).
struct Conditions {
    int32_t gate = 1;
    Width width = Width::chosen;
};

// Sets the conditions for the life of the object, then restores the
// default ones (the gate open, the library's own width).
class Under {
public:
    explicit Under(Conditions c);
    ~Under();
    Under(const Under&) = delete;
    Under& operator=(const Under&) = delete;
};

// One implementation: the fixture of its benchmark.
struct Impl {
    const Crc* family;
    std::string name;
    Unit unit;
    CrcFn fn;       // for the check against the reference
    Loop loop;      // for the timing
    Repeat repeat;  // for the paired timing
    Conditions cond;
    bool threaded = false;  // also timed on all cores at once
    const std::vector<int64_t>* sizes = unit == Unit::Bits ? &kBitSizes : &kByteSizes;
};

template <CrcFn F>
Impl impl(size_t row, std::string name, Unit unit, int32_t gate = 1) {
    return {&kCrcs[row], std::move(name), unit, F, timed<F>, repeated<F>, {gate, Width::chosen}};
}

// The library's functions of every row (library.cpp).
void add_library(std::vector<Impl>& v);
// The peers: Boost.CRC, a table-driven CRC, ISA-L (peers.cpp).
void add_peers(std::vector<Impl>& v);

// Every implementation, made on first use (after the records are made).
const std::vector<Impl>& impls();
// The implementation `name` of a row; the program ends if there is none.
const Impl& find(size_t row, std::string_view name);
// The name of an implementation forced to width w: "qalsCRC_8u x256".
std::string forced_name(std::string_view name, Width w);

// ---- What main() calls -------------------------------------------------------

// The records and the bit-exact face's states of the rows (library.cpp).
bool prepare_library();
// Every catalogue model of qalcrc, made once (models.cpp).
bool prepare_models();
// Every implementation and the face against the reference (checks.cpp).
bool check_all();
bool check_face();
// Both sides of every pair of the models against the bitwise model of the
// parametrised CRC (models.cpp).
bool check_models();
// The benchmarks of each concern.
void register_single();    // main.cpp: every implementation at its sizes
void register_pairs();     // paired.cpp
void register_face();      // face.cpp
void register_dense();     // dense.cpp
void register_models();    // models.cpp: names starting "models/"
void register_threads();   // main.cpp

}  // namespace qal::bench

#endif  // QAL_BENCH_BENCH_HPP
