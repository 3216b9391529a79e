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

#include "frame/gf2.hpp"
#include "frame/isa.hpp"
#include "qalcrc.h"

namespace qal::model {

// Plain data, the same in every unit (the wide units' instances take it by
// reference): the namespace is not the instruction set's.
struct Model {
    uint32_t width, refin, refout;
    uint32_t instance;                        // the engine's instance (fill_engine(): model/kernel.cpp)
    uint32_t flip;                            // refin != refout: the register reflected for the output
    uint64_t poly, init, xorout;              // as the caller's QalCrcParams, below 2^width
    uint64_t start;                           // qalCrcStart's answer: init in the engine's orientation
    uint64_t first[2], last[2];  // a whole message's ends, as the engine takes them (fill_ends():
                                 // model/engine.hpp)
    uint64_t engine[96];  // the folding engine's constants: filled by fill_engine(), read by update()
};
static_assert(sizeof(Model) <= sizeof(QalCrc), "a Model fits a QalCrc");
static_assert(alignof(Model) <= alignof(QalCrc), "a QalCrc is aligned for a Model");

}  // namespace qal::model

namespace qal::model::inline QAL_ISA {

// The Model in a QalCrc that qalCrcInit or qalCrcInitNamed filled.
inline const Model& of(const QalCrc* c) { return *std::launder(reinterpret_cast<const Model*>(c)); }
// A Model begun in the caller's storage, its members not yet written.
inline Model& place(QalCrc* c) { return *::new (static_cast<void*>(c)) Model; }

// The low w bits of a word (w = 1..64).
constexpr uint64_t width_mask(uint32_t w) { return ~uint64_t(0) >> (64 - w); }

// The low w bits of v in reverse order: bit i goes to bit w-1-i.
constexpr uint64_t reflect(uint64_t v, uint32_t w) { return gf2::reflect(v, w); }

// v, a register or a final xor in the engine's orientation, in the output's:
// reflected where refin and refout differ (Model::flip).  Reflection is its
// own inverse, so the same step turns an output-orientation value back.
inline uint64_t output_order(const Model& m, uint64_t v) {
    if (m.flip != 0) [[unlikely]] v = reflect(v, m.width);
    return v;
}

}  // namespace qal::model::inline QAL_ISA

#endif  // QAL_MODEL_MODEL_HPP
