// SPDX-License-Identifier: MIT
// The bodies of the models' wide instances (model/entries.hpp), one template
// over the width, instantiated by the unit of each width.
#ifndef QAL_MODEL_BODIES_HPP
#define QAL_MODEL_BODIES_HPP

#include <type_traits>

#include "frame/vector.hpp"
#include "model/engine.hpp"
#include "model/entries.hpp"
#include "model/kernel.hpp"

namespace qal::model::inline QAL_ISA {

// A message of n >= kWideFrom bytes from `state` (the register, or the
// first block's initial value) on width W.
template <cpu::FoldWidth W, class O, unsigned R, bool Odd, class S>
[[gnu::always_inline]] inline uint64_t run_wide(const Model& m, S state, const uint8_t* p, size_t n,
                                                fold::v128 plus = _mm_setzero_si128()) {
    using V = typename fold::VectorOf<W>::type;
    const ModelConstants<O, R, Odd> k(m);
    return fold::by_accumulators<V>(n, [&](auto acc) __attribute__((always_inline)) {
        return run<O, R, V, acc()>(k, state, p, n, plus);
    });
}

}  // namespace qal::model::inline QAL_ISA

namespace qal::model {

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
uint64_t Wide<W, Reflected, R, Odd>::update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return run_wide<W, std::conditional_t<Reflected, fold::Lsb, fold::Msb>, R, Odd>(m, state, p, n);
}

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
CrcStatus Wide<W, Reflected, R, Odd>::compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    using O = std::conditional_t<Reflected, fold::Lsb, fold::Msb>;
    *crc = finished(m, run_wide<W, O, R, Odd>(m, first_block(m), p, n, last_block(m)));
    return crcOk;
}

}  // namespace qal::model

// The instances of the width W, for its unit: every bit order and residue
// width.
#define QAL_MODEL_INSTANCES(W)                            \
    template struct qal::model::Wide<W, false, 32>;       \
    template struct qal::model::Wide<W, false, 64>;       \
    template struct qal::model::Wide<W, true, 32>;        \
    template struct qal::model::Wide<W, true, 64>;        \
    template struct qal::model::Wide<W, true, 64, true>;

#endif  // QAL_MODEL_BODIES_HPP
