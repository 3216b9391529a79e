// SPDX-License-Identifier: MIT
// The inside of a QalCrc: one model's parameters and its engine's constants,
// a C++ struct laid over the caller's opaque storage.
//
// qalCrcInit and qalCrcInitNamed construct it in place (the caller's QalCrc
// is its storage; it holds no pointer, so that a copy of the bytes is a
// copy of the model); every other function reads it through of().  The
// parameters are checked before it is written: a Model holds only models
// that qalCrcInit accepts.
#ifndef QAL_MODEL_MODEL_HPP
#define QAL_MODEL_MODEL_HPP

#include <cstddef>
#include <cstdint>
#include <new>

#include "frame/isa.hpp"
#include "qalcrc.h"

namespace qal::inline QAL_ISA::model {

struct Model {
    uint32_t width, refin, refout, reserved;  // reserved: 0
    uint64_t poly, init, xorout;              // as the caller's QalCrcParams, below 2^width
    uint64_t start;                           // qalCrcStart's answer: init in the engine's orientation
    uint64_t engine[96];                      // the folding engine's constants: filled by fill_engine(), read by update()
};
static_assert(sizeof(Model) <= sizeof(QalCrc), "a Model fits a QalCrc");
static_assert(alignof(Model) <= alignof(QalCrc), "a QalCrc is aligned for a Model");

// The Model in a QalCrc that qalCrcInit or qalCrcInitNamed filled.
inline const Model& of(const QalCrc* c) { return *std::launder(reinterpret_cast<const Model*>(c)); }
// A Model begun in the caller's storage, its members not yet written.
inline Model& place(QalCrc* c) { return *::new (static_cast<void*>(c)) Model; }

// The low w bits of a word (w = 1..64).
constexpr uint64_t width_mask(uint32_t w) { return ~uint64_t(0) >> (64 - w); }

// The low w bits of v in reverse order: bit i goes to bit w-1-i.
constexpr uint64_t reflect(uint64_t v, uint32_t w) {
    uint64_t r = 0;
    for (uint32_t i = 0; i < w; ++i) r |= ((v >> i) & 1) << (w - 1 - i);
    return r;
}

}  // namespace qal::inline QAL_ISA::model

#endif  // QAL_MODEL_MODEL_HPP
