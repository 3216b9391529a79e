// SPDX-License-Identifier: MIT
//
// The CRC models of qalcrc.h, each paired in one process (paired.hpp) with
// what it is measured by:
//   - models/peer/: the four models ISA-L computes, against its dispatching
//     functions at the library's own width and at each narrower width
//     forced, and with 128-bit folds forced against the code ISA-L runs on
//     a processor without VPCLMULQDQ; CRC-32/ISO-HDLC against libdeflate
//     and zlib;
//   - models/catalogue/: every model of the catalogue against
//     CRC-32/ISO-HDLC, at one short and one long size;
//   - models/qals/: models that qalsCRC_8u of qaleh4.h also computes,
//     against it, both libraries at the same width.
// Every name starts with "models/", so that `scripts/bench --filter
// '^models/'` runs these alone.  The library's side is called as a user
// calls it: a QalCrc made once by qalCrcInitNamed, then qalCrcCompute per
// message.
#include <isa-l/crc.h>
#include <isa-l/crc64.h>
#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "model_reference.hpp"
#include "paired.hpp"
#include "qalcrc.h"
#include "qalcrc_models.hpp"
#include "width_control.h"

// ISA-L's versions for a processor without VPCLMULQDQ, which its shared
// library exports beside the dispatching functions: what those choose there
// (the 64-bit ones are declared in crc64.h).
extern "C" uint32_t crc32_gzip_refl_by8_02(uint32_t init, const unsigned char* buf, uint64_t len);
extern "C" unsigned int crc32_iscsi_01(unsigned char* buf, int len, unsigned int init);

namespace qal::bench {

namespace {

using catalogue::kModelCount;
using catalogue::kModels;

// A CRC of up to 64 bits over the first n bytes of src.
using ModelFn = uint64_t (*)(const uint8_t* src, size_t n);

constexpr size_t model_index(const char* name) {
    const int i = catalogue::find_model(name);
    return i < 0 ? kModelCount : size_t(i);
}

constexpr size_t kIsoHdlc = model_index("CRC-32/ISO-HDLC");
constexpr size_t kIscsi = model_index("CRC-32/ISCSI");
constexpr size_t kXz = model_index("CRC-64/XZ");
constexpr size_t kWe = model_index("CRC-64/WE");
static_assert(kIsoHdlc < kModelCount && kIscsi < kModelCount && kXz < kModelCount && kWe < kModelCount);

// ---- The library's side -------------------------------------------------------

// Every model of the catalogue, made by prepare_models().
QalCrc g_models[kModelCount];

template <size_t I>
uint64_t model_crc(const uint8_t* src, size_t n) {
    uint64_t crc = 0;
    qalCrcCompute(&g_models[I], src, n, &crc);
    return crc;
}

struct Calls {
    ModelFn fn;     // for the check
    Repeat repeat;  // for the timing
};

template <size_t... I>
constexpr std::array<Calls, kModelCount> model_calls(std::index_sequence<I...>) {
    return {{{model_crc<I>, repeated<model_crc<I>>}...}};
}
constexpr std::array<Calls, kModelCount> kModelCalls = model_calls(std::make_index_sequence<kModelCount>());

// ---- The peers ---------------------------------------------------------------

// ISA-L: crc32_gzip_refl, crc64_ecma_refl and crc64_ecma_norm take the
// finished CRC of what came before (0: nothing) and invert the register on
// the way in and out, so that from 0 they give CRC-32/ISO-HDLC, CRC-64/XZ
// and CRC-64/WE (init and xorout all ones); crc32_iscsi takes and returns
// the register itself, so it starts from all ones and its result is
// inverted once more for CRC-32/ISCSI.  libdeflate and zlib take the
// finished CRC-32/ISO-HDLC of what came before.  check_models() holds each
// against the bitwise model before anything is timed.
uint64_t isal_iso_hdlc(const uint8_t* s, size_t n) { return crc32_gzip_refl(0, s, n); }
uint64_t isal_iscsi(const uint8_t* s, size_t n) { return ~crc32_iscsi(const_cast<uint8_t*>(s), int(n), ~0u); }
uint64_t isal_xz(const uint8_t* s, size_t n) { return crc64_ecma_refl(0, s, n); }
uint64_t isal_we(const uint8_t* s, size_t n) { return crc64_ecma_norm(0, s, n); }
uint64_t isal128_iso_hdlc(const uint8_t* s, size_t n) { return crc32_gzip_refl_by8_02(0, s, n); }
uint64_t isal128_iscsi(const uint8_t* s, size_t n) { return ~crc32_iscsi_01(const_cast<uint8_t*>(s), int(n), ~0u); }
uint64_t isal128_xz(const uint8_t* s, size_t n) { return crc64_ecma_refl_by8(0, s, n); }
uint64_t isal128_we(const uint8_t* s, size_t n) { return crc64_ecma_norm_by8(0, s, n); }
uint64_t libdeflate_iso_hdlc(const uint8_t* s, size_t n) { return libdeflate_crc32(0, s, n); }
uint64_t zlib_iso_hdlc(const uint8_t* s, size_t n) { return crc32(0, s, uInt(n)); }

// A peer of a model, its label in the benchmark's name and the first size
// it is timed at; `narrow`: ISA-L's code for a processor without
// VPCLMULQDQ, paired with the library's 128-bit folds only.
struct PeerOf {
    size_t model;
    const char* label;
    Calls calls;
    int64_t from;
    bool narrow;
};

template <ModelFn F>
constexpr Calls calls() {
    return {F, repeated<F>};
}

constexpr PeerOf kPeers[] = {
    {kIsoHdlc, "isal", calls<isal_iso_hdlc>(), 0, false},
    {kIscsi, "isal", calls<isal_iscsi>(), 0, false},
    {kXz, "isal", calls<isal_xz>(), 0, false},
    {kWe, "isal", calls<isal_we>(), 0, false},
    {kIsoHdlc, "isal 128", calls<isal128_iso_hdlc>(), 0, true},
    {kIscsi, "isal 128", calls<isal128_iscsi>(), 0, true},
    {kXz, "isal 128", calls<isal128_xz>(), 0, true},
    {kWe, "isal 128", calls<isal128_we>(), 0, true},
    {kIsoHdlc, "libdeflate", calls<libdeflate_iso_hdlc>(), 64, false},
    {kIsoHdlc, "zlib", calls<zlib_iso_hdlc>(), 64, false},
};

// The catalogue rows whose CRC qalsCRC_8u computes and that are models of
// the same name: the register qalsCRC_8u returns is then the model's CRC
// (no reflection, no final xor).
constexpr size_t kQalsRows[] = {kMpeg2, kXmodem, kT10dif};
constexpr bool qals_rows_are_models() {
    for (size_t row : kQalsRows) {
        if (model_index(kCrcs[row].name) == kModelCount) return false;
    }
    return true;
}
static_assert(qals_rows_are_models());

// ---- The pairs ---------------------------------------------------------------

// One side of a pair: the model it computes, its label, its CRC for the
// check and its calls under its conditions for the timing.
struct ModelSide {
    size_t model;
    std::string label;
    std::function<uint64_t(const uint8_t*, size_t)> fn;
    Side side;  // its n set per size

    Side at(int64_t size) const { return {side.repeat, size_t(size), side.cond}; }
};

struct ModelPair {
    std::string name;  // without the size
    ModelSide lib, peer;
    const std::vector<int64_t>* sizes;
    int64_t from;
};

ModelSide library_side(size_t model, Width w) {
    return {model, w == Width::chosen ? std::string("qalCrcCompute") : forced_name("qalCrcCompute", w),
            kModelCalls[model].fn, {kModelCalls[model].repeat, 0, {1, w}}};
}

ModelSide peer_side(const PeerOf& p) { return {p.model, p.label, p.calls.fn, {p.calls.repeat, 0, {}}}; }

ModelSide qals_side(size_t row, Width w) {
    const Impl& i = find(row, "qalsCRC_8u");
    return {model_index(kCrcs[row].name), w == Width::chosen ? i.name : forced_name(i.name, w),
            [fn = i.fn](const uint8_t* s, size_t n) { return uint64_t(fn(s, n)); }, {i.repeat, 0, {i.cond.gate, w}}};
}

// The library's own width and each narrower one forced.
std::vector<Width> library_widths() {
    std::vector<Width> v = {Width::chosen};
    v.insert(v.end(), forced_widths().begin(), forced_widths().end());
    return v;
}

// "models/<kind>/<model>/<library side>/<peer side>/"; a peer of another
// model carries the model's name before its own (as the pairs of
// paired.cpp do).
ModelPair pair(const char* kind, ModelSide lib, ModelSide peer, const std::vector<int64_t>& sizes, int64_t from) {
    const std::string peer_label =
        peer.model == lib.model ? peer.label : family_name(kModels[peer.model].name) + " " + peer.label;
    std::string name = std::string("models/") + kind + "/" + family_name(kModels[lib.model].name) + "/" + lib.label +
                       "/" + peer_label + "/";
    return {std::move(name), std::move(lib), std::move(peer), &sizes, from};
}

std::vector<ModelPair> make_pairs() {
    std::vector<ModelPair> v;
    for (const PeerOf& p : kPeers) {
        if (!p.narrow) {
            for (Width w : library_widths()) {
                v.push_back(pair("peer", library_side(p.model, w), peer_side(p), kModelSizes, p.from));
            }
        } else if (has_width(Width::x128)) {
            // x128 forced, or the library's own choice on a processor that has
            // nothing wider.
            const Width w = chosen_width() == Width::x128 ? Width::chosen : Width::x128;
            v.push_back(pair("peer", library_side(p.model, w), peer_side(p), kModelSizes, p.from));
        }
    }
    for (size_t m = 0; m < kModelCount; ++m) {
        v.push_back(pair("catalogue", library_side(m, Width::chosen), library_side(kIsoHdlc, Width::chosen),
                         kCatalogueModelSizes, 0));
    }
    for (size_t row : kQalsRows) {
        for (Width w : library_widths()) {
            v.push_back(
                pair("qals", library_side(model_index(kCrcs[row].name), w), qals_side(row, w), kModelSizes, 256));
        }
    }
    return v;
}

const std::vector<ModelPair>& model_pairs() {
    static const std::vector<ModelPair> v = make_pairs();
    return v;
}

}  // namespace

bool prepare_models() {
    if (qalCrcBenchChosenFoldWidth() != qalBenchChosenFoldWidth()) {
        std::fprintf(stderr, "qalcrc chose %u-byte folds, qaleh4 %u-byte ones\n", qalCrcBenchChosenFoldWidth(),
                     qalBenchChosenFoldWidth());
        return false;
    }
    for (size_t i = 0; i < kModelCount; ++i) {
        if (qalCrcInitNamed(&g_models[i], kModels[i].name) != crcOk) {
            std::fprintf(stderr, "qalCrcInitNamed(\"%s\") failed\n", kModels[i].name);
            return false;
        }
    }
    return true;
}

// Each side of every pair, under its conditions, against the bitwise model
// of the CRC it computes, at lengths around the paths' thresholds (the wide
// passes' included) and at the sizes timed: both sides of a pair of one
// model then compute the same CRC.  From 1 byte, the shortest message
// qalsCRC_8u takes.
bool check_models() {
    const uint8_t* src = data();
    constexpr size_t kLengths[] = {1,   3,   15,  16,  17,   31,   32,   63,   64,    65,    127,
                                   128, 129, 255, 256, 257, 1000, 1041, 4096, 4099, 65536, 70001};
    std::map<size_t, std::vector<uint64_t>> want;  // per model, per length
    std::set<std::string> done;
    bool ok = true;
    for (const ModelPair& p : model_pairs()) {
        for (const ModelSide* s : {&p.lib, &p.peer}) {
            const std::string what = family_name(kModels[s->model].name) + "/" + s->label;
            if (!done.insert(what).second) continue;
            auto& w = want[s->model];
            if (w.empty()) {
                for (size_t n : kLengths) w.push_back(qal::test::model_crc(kModels[s->model], src, n));
            }
            const Under under(s->side.cond);
            const Width forced = s->side.cond.width;
            if (forced != Width::chosen &&
                (qalBenchFoldWidth() != uint32_t(forced) || qalCrcBenchFoldWidth() != uint32_t(forced))) {
                std::fprintf(stderr, "%s: the libraries do not run the width forced\n", what.c_str());
                ok = false;
            }
            for (size_t k = 0; k < std::size(kLengths); ++k) {
                const uint64_t got = s->fn(src, kLengths[k]);
                if (got != w[k]) {
                    std::fprintf(stderr, "%s: %zu bytes: 0x%llX, expected 0x%llX\n", what.c_str(), kLengths[k],
                                 (unsigned long long)got, (unsigned long long)w[k]);
                    ok = false;
                }
            }
        }
    }
    return ok;
}

// Each with the width of the library side's model, for the report's
// classes of the catalogue.
void register_models() {
    for (const ModelPair& p : model_pairs()) {
        const benchmark::UserCounters width = {{"width", double(kModels[p.lib.model].width)}};
        for (int64_t size : *p.sizes) {
            if (size >= p.from) register_pair(p.name + std::to_string(size), p.lib.at(size), p.peer.at(size), width);
        }
    }
}

}  // namespace qal::bench
