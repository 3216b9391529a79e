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

// The registers of a width: kAcc from kAcc * kBytes bytes on, kAccShort
// below.  512-bit: four (256 bytes a step) from 256 bytes, two below;
// 256-bit: four (128 bytes a step).
template <cpu::FoldWidth W>
struct Shape;
template <>
struct Shape<cpu::FoldWidth::x256> {
    static constexpr size_t kAcc = 4, kAccShort = 4;
};
template <>
struct Shape<cpu::FoldWidth::x512> {
    static constexpr size_t kAcc = 4, kAccShort = 2;
};

// A message of n >= kWideFrom bytes from `state`: kAcc registers once they
// fill, kAccShort below.
template <cpu::FoldWidth W, class O, unsigned R, bool Odd>
[[gnu::always_inline]] inline uint64_t run_wide(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    using V = typename fold::VectorOf<W>::type;
    constexpr size_t kAcc = Shape<W>::kAcc, kAccShort = Shape<W>::kAccShort;
    const ModelConstants<O, R, Odd> k(m);
    if (kAccShort == kAcc || n >= kAcc * V::kBytes) return run<O, R, V, kAcc>(k, state, p, n);
    return run<O, R, V, kAccShort>(k, state, p, n);
}

}  // namespace qal::model::inline QAL_ISA

namespace qal::model {

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
uint64_t Wide<W, Reflected, R, Odd>::update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    return run_wide<W, std::conditional_t<Reflected, fold::Lsb, fold::Msb>, R, Odd>(m, state, p, n);
}

template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd>
CrcStatus Wide<W, Reflected, R, Odd>::compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    *crc = finish(m, run_wide<W, std::conditional_t<Reflected, fold::Lsb, fold::Msb>, R, Odd>(m, m.start, p, n));
    return crcOk;
}

}  // namespace qal::model

#endif  // QAL_MODEL_BODIES_HPP
