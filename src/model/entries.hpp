// SPDX-License-Identifier: MIT
// The models' instances on the wide registers, defined in the unit built for
// each width (model/x256.cpp, model/x512.cpp) and called only after
// cpu::by_width has found that the processor runs it.
#ifndef QAL_MODEL_ENTRIES_HPP
#define QAL_MODEL_ENTRIES_HPP

#include <cstddef>
#include <cstdint>

#include "frame/cpu.hpp"
#include "model/model.hpp"
#include "qaleh4.h"

namespace qal::model {

// From this length (bytes) a model takes the widest registers the processor
// has: 128 bytes fill the registers of the shortest wide pass.
inline constexpr size_t kWideFrom = 128;

// The register after n >= kWideFrom bytes from `state`, in the engine's
// orientation, for the models of one bit order (Reflected: refin 1), residue
// width R (32 for widths 1 to 32, 64 above) and, reflected on 64 bits,
// whether the polynomial has its x^0 term at width 64 (Odd).
// compute() finishes the CRC of a whole message from the model's initial
// register and stores it (model/kernel.hpp's compute()).
template <cpu::FoldWidth W, bool Reflected, unsigned R, bool Odd = false>
struct Wide {
    static uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n);
    static CrcStatus compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc);
};

// CRC-32/ISCSI from kWideFrom bytes on width W (model/kernel.cpp's kIscsi):
// the same two functions, with the crc32 instruction's streams beside the
// folds (model/bodies.hpp).
template <cpu::FoldWidth W>
struct WideIscsi {
    static uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n);
    static CrcStatus compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc);
};

}  // namespace qal::model

#endif  // QAL_MODEL_ENTRIES_HPP
