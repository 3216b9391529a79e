// SPDX-License-Identifier: MIT
//
// qal_versus: the library against an earlier build of itself, paired in one
// process (scripts/bench-versus builds both and runs it).
//
//   qal_versus [--quick] [--threshold PERCENT] [--only TEXT] OLD_SIDE NEW_SIDE
//
// --only keeps the rows whose function and width ("qalsCRC16_8u x128")
// contain TEXT: a quicker look at one row while working on it.
// Each side (versus_side.cpp, built against one revision) is loaded with
// that revision's libqaleh4_bench.so and its core library's test double in a
// link-map namespace of its own (dlmopen), so that the two builds' exports,
// which have the same names, coexist; within its namespace a side calls its
// library as any program calls libqaleh4.so.  The paired timer (rounds.hpp)
// alternates a batch of one side with a batch of the other, each first every
// other round, and takes the median of the per-round ratios time(new) /
// time(old): below 1 the new build is faster.
//
// Every case runs at the width the library chooses and at each narrower one
// the processor has, each side setting its own width before each of its
// batches.  Three steps:
//   1. the scan: every length from 1 to 4096 bytes, a few short rounds;
//   2. each length the scan put above the threshold, and 64 KiB, 1 MiB and
//      64 MiB (64 MiB from a buffer of its own, larger than the caches),
//      measured with many longer rounds;
//   3. each of those still above it, measured the same way once more by a
//      second load of both builds, into two more namespaces.
// A length is reported slower only when steps 2 and 3 both say so.  Step 3
// is there because identical code loaded twice does not always cost the
// same: where a namespace's pages and addresses fall decides how its lines
// meet in the caches and the branch predictors, and in a smoke run of a
// revision against itself one row of one load came out some 4 % slow at a
// few dozen lengths, steadily, and level in the next process.
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "reference.hpp"
#include "rounds.hpp"
#include "versus.h"

namespace {

using namespace qal::bench;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "qal_versus: %s\n", what.c_str());
    std::exit(1);
}

// One side, in its own namespace, with the controls of its library (the
// folding width) and of its test double (the gate's answer, the counting).
struct Side {
    const QalVersusCase* cases = nullptr;
    int count = 0;
    void (*cap_width)(uint32_t) = nullptr;
    uint32_t (*chosen_width)() = nullptr;
    std::string library;  // the libqaleh4_bench.so it calls
    Lmid_t namespace_id = 0;
};

template <class T>
T symbol(void* handle, const char* name, const char* path) {
    void* p = dlsym(handle, name);
    if (p == nullptr) die(std::string(path) + ": no " + name + " in its namespace");
    return reinterpret_cast<T>(p);
}

Side load(const char* path) {
    void* h = dlmopen(LM_ID_NEWLM, path, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) die(dlerror());
    Side s;
    s.cap_width = symbol<void (*)(uint32_t)>(h, "qalBenchCapFoldWidth", path);
    s.chosen_width = symbol<uint32_t (*)()>(h, "qalBenchChosenFoldWidth", path);
    // The double is the core library of the benchmark's build: the gate open
    // and uncounted, a question costs what it costs the real gate.  Without
    // it the side would run on the real core library, whose gate cannot be
    // set.
    symbol<void (*)(int32_t)>(h, "qalDoubleSetAnswer", path)(1);
    symbol<void (*)(int32_t)>(h, "qalDoubleSetCounting", path)(0);
    s.cases = symbol<const QalVersusCase* (*)(int*)>(h, "qalVersusCases", path)(&s.count);
    if (s.cases == nullptr) die(std::string(path) + ": the library refused a record or a bit-exact state");
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(s.cap_width), &info) == 0 || info.dli_fname == nullptr)
        die(std::string(path) + ": cannot tell which library it calls");
    s.library = info.dli_fname;
    if (dlinfo(h, RTLD_DI_LMID, &s.namespace_id) != 0) die(dlerror());
    return s;
}

// ---- What is measured ------------------------------------------------------

constexpr size_t kScanMax = 4096;
constexpr size_t kBig[] = {size_t(64) << 10, size_t(1) << 20, size_t(64) << 20};
// Up to this size a message comes from the small buffer, which the caches
// keep; beyond it from the large one, which they cannot.
constexpr size_t kCached = size_t(1) << 20;
// A message starts len % 64 bytes into its buffer, so that no one alignment
// decides.
constexpr size_t kSlack = 64;

uint8_t* random_buffer(size_t bytes, uint64_t seed) {
    auto* p = static_cast<uint8_t*>(std::aligned_alloc(64, bytes));
    if (p == nullptr) die("out of memory");
    qal::test::Random rnd(seed);
    for (size_t i = 0; i < bytes; i += 8) {
        const uint64_t v = rnd.next();
        std::memcpy(p + i, &v, 8);
    }
    return p;
}

struct Buffers {
    uint8_t* cached = random_buffer(kCached + kSlack, 0x5EED);
    uint8_t* large = random_buffer(kBig[2] + kSlack, 0xB16);
    const uint8_t* at(size_t len) const { return (len <= kCached ? cached : large) + len % 64; }
};

// The folding width a row runs at, in bytes of a register; 64 asks for the
// library's own choice (the cap never exceeds what the processor has).
struct Width {
    uint32_t bytes;
    std::string name;
};

std::vector<Width> widths(const Side& old_side, const Side& new_side) {
    const uint32_t a = old_side.chosen_width(), b = new_side.chosen_width();
    std::vector<Width> v = {{64, a == b ? "x" + std::to_string(8 * a) + " (chosen)" : "chosen"}};
    for (uint32_t w : {32u, 16u}) {
        if (w < a && w < b) v.push_back({w, "x" + std::to_string(8 * w)});
    }
    return v;
}

struct Plan {
    int rounds;
    double batch_ns;
};

struct Figure {
    double ratio = 0, old_ns = 0, new_ns = 0;
};

// One pair to measure: a case at a width over one length, with its batch
// (the same number of calls on both sides) and its rounds.
struct Pair {
    Pair(int case_index, uint32_t width_bytes, size_t bytes) : c(case_index), width(width_bytes), len(bytes) {}
    int c;
    uint32_t width;
    size_t len;
    int64_t k = 0;
    Rounds r;
    Figure figure() const { return {median(r.ratio), median(r.ns[0]), median(r.ns[1])}; }
};

// The rounds of many pairs, interleaved: each round times every pair once,
// so that a pair's rounds are spread over the whole measurement.  Another
// process's burst, or a spell in which one side's lines fight with a
// neighbour's for the caches, then slows a few rounds of many pairs, which
// the medians leave out, instead of every round of a few neighbouring ones,
// which no median could.  Each side caps its own width before each of its
// batches; a pair's batch grows until one of the old side's takes
// plan.batch_ns, from half the count of the pair before it when that is the
// same case and width at a shorter length.
void measure(const Side* sides, const Buffers& buf, std::vector<Pair>& pairs, const Plan& plan) {
    const auto batch = [&](const Side& s, const Pair& p) {
        return [&s, &p, src = buf.at(p.len)](int64_t n) {
            s.cap_width(p.width);
            return time_ns([&] { s.cases[p.c].repeat(src, p.len, n); });
        };
    };
    for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = pairs[i];
        const Pair* before = i > 0 ? &pairs[i - 1] : nullptr;
        const bool follows = before != nullptr && before->c == p.c && before->width == p.width && before->len < p.len;
        p.k = batch_of(batch(sides[0], p), plan.batch_ns, follows ? before->k / 2 : 1);
        batch(sides[1], p)(1);
    }
    for (int round = 0; round < plan.rounds; ++round) {
        for (Pair& p : pairs) p.r.run(batch(sides[0], p), p.k, batch(sides[1], p), p.k, (round + p.len) % 2 == 0);
    }
}

// Both sides' CRCs of every case, width and length before anything is timed:
// the sides must compute the same thing.
void check(const Side* sides, const std::vector<Width>& ws, const Buffers& buf, const std::vector<size_t>& lens) {
    for (int c = 0; c < sides[0].count; ++c) {
        for (const Width& w : ws) {
            for (size_t len : lens) {
                uint32_t crc[2];
                for (int s = 0; s < 2; ++s) {
                    sides[s].cap_width(w.bytes);
                    crc[s] = sides[s].cases[c].crc(buf.at(len), len);
                }
                if (crc[0] != crc[1]) {
                    char msg[200];
                    std::snprintf(msg, sizeof msg, "%s %s over %zu bytes: 0x%X from the old build, 0x%X from the new",
                                  sides[0].cases[c].name, w.name.c_str(), len, crc[0], crc[1]);
                    die(msg);
                }
            }
        }
    }
}

// ---- The rows and the report ------------------------------------------------

// A length measured the long way: by the first loads of both builds, and
// (when that put it above the threshold) by the second loads; a ratio of 0 is
// one not measured.
struct Long {
    int c = 0;
    uint32_t width = 0;
    size_t len = 0;
    Figure by[2];
};

// The long figures of some lengths by one load of both builds (0: the first).
void measure_long(const Side* by, const Buffers& buf, const std::vector<Long*>& ls, const Plan& plan, int load) {
    std::vector<Pair> pairs;
    for (const Long* l : ls) pairs.emplace_back(l->c, l->width, l->len);
    measure(by, buf, pairs, plan);
    for (size_t i = 0; i < ls.size(); ++i) ls[i]->by[load] = pairs[i].figure();
}

// One case at one width.
struct Row {
    int c;
    Width width;
    std::vector<double> scan;  // the scan's ratio of length i + 1
    std::vector<Long> again;   // the lengths the scan put above the threshold
    Long big[std::size(kBig)];
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

std::string fixed(double v, int digits = 3) {
    char s[32];
    std::snprintf(s, sizeof s, "%.*f", digits, v);
    return s;
}

std::string size_name(size_t len) {
    if (len % (size_t(1) << 20) == 0) return std::to_string(len >> 20) + " MiB";
    if (len > kScanMax && len % 1024 == 0) return std::to_string(len >> 10) + " KiB";
    return std::to_string(len) + " B";
}

std::string spread(const std::vector<double>& v, double lo, double hi) {
    return fixed(percentile(v, lo)) + " .. " + fixed(percentile(v, hi));
}

// The long figure a length is judged by: the lower of the two loads' when
// both measured it.
double judged(const Long& l) { return l.by[1].ratio > 0 ? std::min(l.by[0].ratio, l.by[1].ratio) : l.by[0].ratio; }

void report(const Side* sides, const std::vector<Row>& rows, double limit, const Plan& scan, const Plan& again) {
    std::printf("old build: %s\nnew build: %s\n\n", sides[0].library.c_str(), sides[1].library.c_str());
    std::printf(
        "Ratio: time(new) / time(old), the median of the per-round ratios of alternating batches (each side "
        "first every other round); below 1 the new build is faster.\n"
        "Scan: every length from 1 to %zu bytes, %d rounds of batches of at least %.0f us, each round over "
        "all lengths of a row in turn. Again: every scanned length above %s, and 64 KiB, 1 MiB and 64 MiB, "
        "%d rounds of at least %.0f us, each round over all of them in turn; a length still above %s is "
        "measured so once more by a second load of both builds, and is slower only if both loads say so "
        "(the lower of their figures counts).\n"
        "The geometric mean and the spreads are the scan's over 1..%zu.\n\n",
        kScanMax, scan.rounds, scan.batch_ns / 1000, fixed(limit).c_str(), again.rounds, again.batch_ns / 1000,
        fixed(limit).c_str(), kScanMax);

    struct Slow {
        const Row* row;
        const Long* l;
    };
    std::vector<Slow> slow;
    std::vector<double> all;
    std::printf("| function | width | geomean | scan 1%%..99%% | scan min..max | again | worst again |");
    for (size_t len : kBig) std::printf(" %s |", size_name(len).c_str());
    std::printf("\n|:---|:---|---:|:---|:---|---:|:---|");
    for (size_t i = 0; i < std::size(kBig); ++i) std::printf("---:|");
    std::printf("\n");
    for (const Row& row : rows) {
        double logs = 0;
        for (double r : row.scan) logs += std::log(r);
        all.insert(all.end(), row.scan.begin(), row.scan.end());
        const Long* worst = nullptr;
        for (const Long& l : row.again) {
            if (worst == nullptr || judged(l) > judged(*worst)) worst = &l;
            if (judged(l) > limit) slow.push_back({&row, &l});
        }
        const std::string at =
            worst == nullptr ? "-" : fixed(judged(*worst)) + " at " + std::to_string(worst->len) + " B";
        std::printf("| %s | %s | %s | %s | %s | %zu | %s |", sides[0].cases[row.c].name, row.width.name.c_str(),
                    fixed(std::exp(logs / double(row.scan.size()))).c_str(), spread(row.scan, 0.01, 0.99).c_str(),
                    spread(row.scan, 0, 1).c_str(), row.again.size(), at.c_str());
        for (const Long& l : row.big) {
            std::printf(" %s |", fixed(judged(l)).c_str());
            if (judged(l) > limit) slow.push_back({&row, &l});
        }
        std::printf("\n");
    }
    std::printf("\nAll scanned ratios: 1%%..99%% %s, 0.1%%..99.9%% %s, min..max %s.\n", spread(all, 0.01, 0.99).c_str(),
                spread(all, 0.001, 0.999).c_str(), spread(all, 0, 1).c_str());
    if (slow.empty()) {
        std::printf("\nNo length confirmed slower than %s.\n", fixed(limit).c_str());
        return;
    }
    std::printf("\n%zu lengths confirmed slower than %s:\n\n"
                "| function | width | length | ratio, first loads | old ns | new ns | ratio, second loads |\n"
                "|:---|:---|---:|---:|---:|---:|---:|\n",
                slow.size(), fixed(limit).c_str());
    for (const Slow& s : slow) {
        const Figure& f = s.l->by[0];
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", sides[0].cases[s.row->c].name,
                    s.row->width.name.c_str(), size_name(s.l->len).c_str(), fixed(f.ratio).c_str(),
                    fixed(f.old_ns, f.old_ns < 1000 ? 1 : 0).c_str(),
                    fixed(f.new_ns, f.new_ns < 1000 ? 1 : 0).c_str(), fixed(s.l->by[1].ratio).c_str());
    }
}

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: qal_versus [--quick] [--threshold PERCENT] [--only TEXT] OLD_SIDE NEW_SIDE";
    bool quick = false;
    std::string only;
    double threshold = 3.0;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
        } else if (a == "--threshold" && i + 1 < argc) {
            threshold = std::atof(argv[++i]);
            if (!(threshold > 0)) die("--threshold wants a percentage above 0");
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            die(usage);
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2) die(usage);
    const double limit = 1 + threshold / 100;
    // Short batches for the scan, long ones for the lengths measured again;
    // --quick takes fewer rounds of each.
    const Plan scan = quick ? Plan{9, 5000} : Plan{15, 5000};
    const Plan again = quick ? Plan{41, 20000} : Plan{101, 20000};

    // Old, new, then the second loads: old, new.
    const Side sides[4] = {load(paths[0]), load(paths[1]), load(paths[0]), load(paths[1])};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < i; ++j) {
            if (sides[i].namespace_id == sides[j].namespace_id || sides[i].cap_width == sides[j].cap_width)
                die("the sides did not load into namespaces of their own");
        }
        if (sides[i].count != sides[0].count) die("the two sides have different cases");
        for (int c = 0; c < sides[0].count; ++c) {
            if (std::strcmp(sides[i].cases[c].name, sides[0].cases[c].name) != 0)
                die("the two sides have different cases");
        }
    }
    const std::vector<Width> ws = widths(sides[0], sides[1]);
    const Buffers buf;
    std::vector<size_t> lens;
    for (size_t len = 1; len <= kScanMax; ++len) lens.push_back(len);
    lens.insert(lens.end(), std::begin(kBig), std::end(kBig));
    check(sides, ws, buf, lens);
    std::fprintf(stderr, "both builds compute the same CRCs; widths:");
    for (const Width& w : ws) std::fprintf(stderr, " %s", w.name.c_str());
    std::fprintf(stderr, "\n");

    std::vector<Row> rows;
    for (int c = 0; c < sides[0].count; ++c) {
        for (const Width& w : ws) {
            if ((std::string(sides[0].cases[c].name) + " " + w.name).find(only) != std::string::npos)
                rows.push_back({c, w, {}, {}, {}});
        }
    }
    if (rows.empty()) die("no row's function and width contain '" + only + "'");
    const double start = now_s();
    const auto progress = [&](const std::string& what) {
        std::fprintf(stderr, "%6.0f s  %s\n", now_s() - start, what.c_str());
    };
    // 1. The scan, one row at a time.
    for (Row& row : rows) {
        std::vector<Pair> pairs;
        for (size_t len = 1; len <= kScanMax; ++len) pairs.emplace_back(row.c, row.width.bytes, len);
        measure(sides, buf, pairs, scan);
        for (const Pair& p : pairs) row.scan.push_back(p.figure().ratio);
        progress("scanned " + std::string(sides[0].cases[row.c].name) + " " + row.width.name);
    }
    // 2. Every length the scan put above the threshold, of all rows at once;
    // then the large messages, one size at a time (a size after another
    // would find the caches holding the other's data), every row at once.
    std::vector<std::vector<Long*>> groups(1 + std::size(kBig));
    for (Row& row : rows) {
        for (size_t len = 1; len <= kScanMax; ++len) {
            if (row.scan[len - 1] > limit) row.again.push_back({row.c, row.width.bytes, len, {}});
        }
        for (Long& l : row.again) groups[0].push_back(&l);
        for (size_t b = 0; b < std::size(kBig); ++b) {
            row.big[b] = {row.c, row.width.bytes, kBig[b], {}};
            groups[1 + b].push_back(&row.big[b]);
        }
    }
    progress("measuring " + std::to_string(groups[0].size()) + " lengths again");
    for (const auto& g : groups) measure_long(sides, buf, g, again, 0);
    // 3. Those still above it, by the second loads.
    size_t above_count = 0;
    for (const auto& g : groups) {
        std::vector<Long*> above;
        for (Long* l : g) {
            if (l->by[0].ratio > limit) above.push_back(l);
        }
        measure_long(sides + 2, buf, above, again, 1);
        above_count += above.size();
    }
    progress("measured " + std::to_string(above_count) + " lengths by the second loads");
    report(sides, rows, limit, scan, again);
    std::fprintf(stderr, "%.0f s in all\n", now_s() - start);
    return 0;
}
