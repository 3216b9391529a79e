// SPDX-License-Identifier: MIT
// The one place where the library touches message bytes, and the one place
// that fills the engine's constants of a Model.  Everything else of the
// library (checks, the catalogue, Start/Finish, Combine) is plain integer
// code around these two.
#ifndef QAL_MODEL_KERNEL_HPP
#define QAL_MODEL_KERNEL_HPP

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/cpu.hpp"
#include "frame/gf2.hpp"
#include "model/entries.hpp"
#include "model/model.hpp"
#include "qaleh4.h"

namespace qal::model {

// The register after the n bytes at p (p may be null when n is 0), from the
// register `state`.  Both in the engine's orientation: for refin 0 the
// register itself, for refin 1 the register bit-reflected; below 2^width.
uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n);

// One message's CRC, finished (finish() below) and stored: the instances of
// compute() below, one per model instance, indexed by Model::instance & 7 (the
// entries past the last instance repeat it); kComputeShort for messages under
// kWideFrom bytes, kComputeLong from there.  kComputeLong holds a row of eight
// for each value of the width's word (cpu::width_word(): 0, or 16, 32 or 64
// bytes), starting at entry word / 2 (long_row), so that the word gives the
// row by one shift: the row of the unknown width at 0 and the 128-bit one at
// 8 (both compute_narrow's), the 256-bit one at 16 and the 512-bit one at
// 32; entries 24 to 31 are never read.  A table, so that a call reaches its
// model's code by one jump, where a switch over the instances costs a chain
// of branches.  Hidden on the declaration as well (QAL_HIDDEN), so that the
// table's address is computed, not loaded.
using ComputeFn = CrcStatus (*)(const Model& m, const uint8_t* p, size_t n, uint64_t* crc);
constexpr size_t long_row(uint32_t word) { return word / 2; }
inline constexpr size_t kLongEntries = long_row(uint32_t(cpu::FoldWidth::x512)) + 8;
static_assert(long_row(uint32_t(cpu::FoldWidth::x128)) == 8, "the rows of kComputeLong do not overlap");
QAL_HIDDEN extern const std::array<ComputeFn, 8> kComputeShort;
QAL_HIDDEN extern const std::array<ComputeFn, kLongEntries> kComputeLong;

// The CRC of the n bytes at p, finished, stored through crc; returns crcOk.
// The row chosen first and the entry read from it by the one jump: branches
// that each read their entry left the compiler moving the arguments around.
inline CrcStatus compute(const Model& m, const uint8_t* p, size_t n, uint64_t* crc) {
    const ComputeFn* row = n < kWideFrom ? kComputeShort.data() : kComputeLong.data() + long_row(cpu::width_word());
    return row[m.instance & 7](m, p, n, crc);
}

// Fills m.engine and m.instance from the parameters, which are checked and
// written when it is called.
void fill_engine(Model& m);

}  // namespace qal::model

namespace qal::model::inline QAL_ISA {

// The register from the engine's orientation into the output's, xorout
// applied: the CRC.
inline uint64_t finish(const Model& m, uint64_t state) { return output_order(m, state) ^ m.xorout; }

}  // namespace qal::model::inline QAL_ISA

#endif  // QAL_MODEL_KERNEL_HPP
