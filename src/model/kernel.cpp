// SPDX-License-Identifier: MIT
// The models on the folding engine: every message through the instance of
// its bit order and residue width, on the widest registers the processor has
// from kWideFrom bytes and on 128-bit ones below.
#include "model/kernel.hpp"

#include "frame/cpu.hpp"
#include "model/engine.hpp"
#include "model/entries.hpp"

namespace qal::model {
namespace {

using fold::Lsb;
using fold::Msb;
using fold::V128;

// On 128-bit registers: one accumulator from 16 bytes, two from 32, four
// from 64 and eight from 256, so that the chains of products in flight grow
// with the blocks there are; under 16 bytes the message in one register.
template <class O, unsigned R>
uint64_t update_128(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    const ModelConstants<O, R> k(m);
    if (n < 16) return run<O, R, V128, 0>(k, state, p, n);
    if (n < 32) return run<O, R, V128, 1>(k, state, p, n);
    if (n < 64) return run<O, R, V128, 2>(k, state, p, n);
    if (n < 256) return run<O, R, V128, 4>(k, state, p, n);
    return run<O, R, V128, 8>(k, state, p, n);
}

template <class O, unsigned R>
uint64_t update_with(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return cpu::by_width(
        n >= kWideFrom,
        [&m, state, p, n](auto w) __attribute__((always_inline)) {
            return Wide<w(), O::kReflected, R>::update(m, state, p, n);
        },
        [&m, state, p, n]() __attribute__((always_inline)) { return update_128<O, R>(m, state, p, n); });
}

}  // namespace

uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    if (n == 0) return state;
    if (m.refin != 0) return m.width > 32 ? update_with<Lsb, 64>(m, state, p, n) : update_with<Lsb, 32>(m, state, p, n);
    return m.width > 32 ? update_with<Msb, 64>(m, state, p, n) : update_with<Msb, 32>(m, state, p, n);
}

void fill_engine(Model& m) {
    if (m.refin != 0) {
        if (m.width > 32) fill_constants<Lsb, 64>(m.engine, m.width, m.poly);
        else fill_constants<Lsb, 32>(m.engine, m.width, m.poly);
    } else {
        if (m.width > 32) fill_constants<Msb, 64>(m.engine, m.width, m.poly);
        else fill_constants<Msb, 32>(m.engine, m.width, m.poly);
    }
}

}  // namespace qal::model
