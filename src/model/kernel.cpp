// SPDX-License-Identifier: MIT
// The models on the folding engine: every message through the instance of
// its bit order and residue width (Model::instance), on the widest registers
// the processor has from kWideFrom bytes and on 128-bit ones below.
#include "model/kernel.hpp"

#include "frame/cpu.hpp"
#include "model/crc32c.hpp"
#include "model/engine.hpp"
#include "model/entries.hpp"

namespace qal::model {
namespace {

using fold::Lsb;
using fold::Msb;
using fold::V128;

// The instances, in the order of Model::instance.  kIscsi: CRC-32/ISCSI's
// generator, reflected (any init and xorout), which the crc32 instruction
// computes (model/crc32c.hpp): on 128-bit registers and under kWideFrom
// bytes by it, on the wide registers as kLsb32.
enum Instance : uint32_t { kMsb32, kMsb64, kLsb32, kLsb64, kLsb64Odd, kIscsi };

// On 128-bit registers, over n >= 1 bytes: one accumulator from 16 bytes,
// two from 32, four from 128 and eight from 256, so that the chains of
// products in flight grow with the blocks there are; under 16 bytes the
// message in one register.  From 128 bytes (processors without wide
// registers, or the width forced) out of line in update(), so that the
// shorter lengths' way has no frame for the more accumulators' registers.
template <class O, unsigned R, bool Odd, class S>
[[gnu::always_inline]] inline uint64_t long_128(const Model& m, S state, const uint8_t* p, size_t n,
                                                fold::v128 plus = _mm_setzero_si128()) {
    const ModelConstants<O, R, Odd> k(m);
    if (n < 256) return run<O, R, V128, 4>(k, state, p, n, plus);
    return run<O, R, V128, 8>(k, state, p, n, plus);
}

template <class O, unsigned R, bool Odd>
[[gnu::noinline]] uint64_t run_128_long(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return long_128<O, R, Odd>(m, state, p, n);
}

template <class O, unsigned R, bool Odd>
[[gnu::always_inline]] inline uint64_t run_128(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    const ModelConstants<O, R, Odd> k(m);
    if (n < 16) return run<O, R, V128, 0>(k, state, p, n);
    if (n < 32) return run<O, R, V128, 1>(k, state, p, n);
    if (n < 128) [[likely]] return run<O, R, V128, 2>(k, state, p, n);
    return run_128_long<O, R, Odd>(m, state, p, n);
}

// One message under kWideFrom bytes, finished and stored: each instance a
// function of its own, reached by a jump from compute(), with no call of its
// own and so no stack frame.
//
// Under 16 bytes in a function of its own, reached by a jump: its words
// assembled from pieces need more registers than the caller may use without
// saving them, and with it inline every length paid for the saves.
template <class O, unsigned R, bool Odd>
[[gnu::noinline]] CrcStatus compute_tiny(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    if (n == 0) [[unlikely]] {
        *crc = finish(m, m.start);  // the empty message
        return crcOk;
    }
    *crc = output_order(m, run<O, R, V128, 0>(ModelConstants<O, R, Odd>(m), m.start, p, n, last_block(m)));
    return crcOk;
}

template <class O, unsigned R, bool Odd>
[[gnu::noinline]] CrcStatus compute_short(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    const ModelConstants<O, R, Odd> k(m);
    uint64_t v;
    if (n >= 32) [[likely]]
        v = run<O, R, V128, 2>(k, first_block(m), p, n, last_block(m));
    else if (n >= 16)
        v = run<O, R, V128, 1>(k, first_block(m), p, n, last_block(m));
    else
        return compute_tiny<O, R, Odd>(m, p, n, crc);
    *crc = output_order(m, v);
    return crcOk;
}

// The same from kWideFrom bytes on 128-bit registers, and the first call's
// way to the width, after which the call starts again.
template <class O, unsigned R, bool Odd>
[[gnu::noinline]] CrcStatus compute_narrow(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    if (!cpu::width_known()) [[unlikely]]
        return cpu::learn_then<compute, const Model&, const uint8_t*, size_t, uint64_t*>(m, p, n, crc);
    *crc = output_order(m, long_128<O, R, Odd>(m, first_block(m), p, n, last_block(m)));
    return crcOk;
}

// CRC-32/ISCSI by the crc32 instruction, finished and stored: on one stream
// under iscsi::kStreamsFrom bytes, in a function of its own with no stack
// frame, and on several from there.
[[gnu::noinline]] CrcStatus compute_iscsi_streams(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    *crc = finish(m, crc32c::update(m.start, p, n));
    return crcOk;
}
[[gnu::noinline]] CrcStatus compute_iscsi(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    if (n >= iscsi::kStreamsFrom) [[unlikely]] return compute_iscsi_streams(m, p, n, crc);
    *crc = finish(m, crc32c::serial(m.start, p, n));
    return crcOk;
}

// The same from kWideFrom bytes on 128-bit registers, after the first call's
// way to the width.
[[gnu::noinline]] CrcStatus compute_iscsi_narrow(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    if (!cpu::width_known()) [[unlikely]]
        return cpu::learn_then<compute, const Model&, const uint8_t*, size_t, uint64_t*>(m, p, n, crc);
    return compute_iscsi(m, p, n, crc);
}

template <class O, unsigned R, bool Odd = false>
[[gnu::always_inline]] inline uint64_t update_with(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return cpu::by_width(
        n >= kWideFrom,
        [&m, state, p, n](auto w) __attribute__((always_inline)) {
            return Wide<w(), O::kReflected, R, Odd>::update(m, state, p, n);
        },
        [&m, state, p, n]() __attribute__((always_inline)) { return run_128<O, R, Odd>(m, state, p, n); });
}

// f.template operator()<O, R, Odd>() for the model's instance.
template <class F>
[[gnu::always_inline]] inline auto with_instance(const Model& m, F&& f) {
    switch (m.instance) {
        case kMsb32: return f.template operator()<Msb, 32, false>();
        case kMsb64: return f.template operator()<Msb, 64, false>();
        case kLsb32: return f.template operator()<Lsb, 32, false>();
        case kLsb64: return f.template operator()<Lsb, 64, false>();
        default: return f.template operator()<Lsb, 64, true>();
    }
}

}  // namespace

uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    if (n == 0) return state;
    if (m.instance == kIscsi) {
        return cpu::by_width(
            n >= kWideFrom,
            [&m, state, p, n](auto w) __attribute__((always_inline)) { return WideIscsi<w()>::update(m, state, p, n); },
            [state, p, n]() __attribute__((always_inline)) { return crc32c::update(state, p, n); });
    }
    return with_instance(m, [&]<class O, unsigned R, bool Odd>() __attribute__((always_inline)) {
        return update_with<O, R, Odd>(m, state, p, n);
    });
}

namespace {

// A table by Model::instance: E<O, R, Odd>::f for each folding instance,
// then kIscsi's entry, the last folding one repeated to eight entries.
template <template <class, unsigned, bool> class E, ComputeFn iscsi>
constexpr std::array<ComputeFn, 8> kByInstance = {
    E<Msb, 32, false>::f, E<Msb, 64, false>::f, E<Lsb, 32, false>::f, E<Lsb, 64, false>::f,
    E<Lsb, 64, true>::f,  iscsi,                E<Lsb, 64, true>::f,  E<Lsb, 64, true>::f,
};

template <class O, unsigned R, bool Odd>
struct Short {
    static constexpr ComputeFn f = compute_short<O, R, Odd>;
};
template <class O, unsigned R, bool Odd>
struct Narrow {
    static constexpr ComputeFn f = compute_narrow<O, R, Odd>;
};
template <cpu::FoldWidth W>
struct WideOf {
    template <class O, unsigned R, bool Odd>
    struct E {
        static constexpr ComputeFn f = Wide<W, O::kReflected, R, Odd>::compute;
    };
    static constexpr ComputeFn iscsi = WideIscsi<W>::compute;
};

}  // namespace

constexpr std::array<ComputeFn, 8> kComputeShort = kByInstance<Short, compute_iscsi>;
constexpr std::array<ComputeFn, kLongEntries> kComputeLong = [] {
    std::array<ComputeFn, kLongEntries> t{};
    const auto put = [&t](cpu::FoldWidth w, const std::array<ComputeFn, 8>& row) {
        for (size_t i = 0; i < 8; ++i) t[long_row(uint32_t(w)) + i] = row[i];
    };
    for (size_t i = 0; i < kLongEntries; ++i) t[i] = kByInstance<Narrow, compute_iscsi_narrow>[i % 8];
    put(cpu::FoldWidth::x256, kByInstance<WideOf<cpu::FoldWidth::x256>::E, WideOf<cpu::FoldWidth::x256>::iscsi>);
    put(cpu::FoldWidth::x512, kByInstance<WideOf<cpu::FoldWidth::x512>::E, WideOf<cpu::FoldWidth::x512>::iscsi>);
    return t;
}();

void fill_engine(Model& m) {
    const bool r64 = m.width > 32;
    m.instance = (m.refin != 0 ? kLsb32 : kMsb32) + (r64 ? 1 : 0);
    if (m.instance == kLsb64 && m.width == 64 && (m.poly & 1) != 0) m.instance = kLsb64Odd;
    if (m.instance == kLsb32 && m.width == 32 && m.poly == iscsi::kPoly) m.instance = kIscsi;
    switch (m.instance) {
        case kMsb32: fill_constants<Msb, 32>(m.engine, m.width, m.poly); fill_ends<Msb, 32>(m); break;
        case kMsb64: fill_constants<Msb, 64>(m.engine, m.width, m.poly); fill_ends<Msb, 64>(m); break;
        case kLsb32:
        case kIscsi: fill_constants<Lsb, 32>(m.engine, m.width, m.poly); fill_ends<Lsb, 32>(m); break;
        default: fill_constants<Lsb, 64>(m.engine, m.width, m.poly); fill_ends<Lsb, 64>(m); break;
    }
}

}  // namespace qal::model
