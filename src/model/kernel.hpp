// SPDX-License-Identifier: MIT
// The one place where the library touches message bytes, and the one place
// that fills the engine's constants of a Model.  Everything else of the
// library (checks, the catalogue, Start/Finish, Combine) is plain integer
// code around these two.
#ifndef QAL_MODEL_KERNEL_HPP
#define QAL_MODEL_KERNEL_HPP

#include <cstddef>
#include <cstdint>

#include "model/model.hpp"

namespace qal::model {

// The register after the n bytes at p (p may be null when n is 0), from the
// register `state`.  Both in the engine's orientation: for refin 0 the
// register itself, for refin 1 the register bit-reflected; below 2^width.
uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n);

// Fills m.engine from the parameters, which are checked and written when it
// is called.
void fill_engine(Model& m);

}  // namespace qal::model

#endif  // QAL_MODEL_KERNEL_HPP
