// SPDX-License-Identifier: MIT
// The generic CRC's instances on the wide registers, defined in the unit
// built for each width (generic/x256.cpp, generic/x512.cpp) and called only
// after cpu::by_width has found that the processor runs it.  They take plain
// values only: the types of the engine differ from one unit to the next
// (frame/isa.hpp).
#ifndef QAL_GENERIC_ENTRIES_HPP
#define QAL_GENERIC_ENTRIES_HPP

#include <cstdint>

#include "frame/cpu.hpp"
#include "qaleh4.h"

namespace qal::generic {

// From this length (bytes) qalsCRC_8u takes the widest registers the
// processor has: 128 bytes fill the registers of the shortest wide pass.
inline constexpr uint32_t kWideFrom = 128;

// qalsCRC_8u over len >= kWideFrom bytes after its pointer and length checks:
// the rest of its dispatch and checks, with its statuses.  The same arguments,
// so that qalsCRC_8u reaches it with a bare jump.
template <cpu::FoldWidth W>
struct Wide {
    static CrcStatus crc(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* rec, uint32_t init,
                         uint32_t* crc);
};

// The two most used built-in polynomials, 0x18BB7 (built-in record 2) and the
// CRC-32 polynomial (record 6), have instances of their own: qalsCRC_8u has
// told them apart already and jumps straight to their kernels.
template <cpu::FoldWidth W, int I>
struct WideBuiltin {
    static CrcStatus crc(const uint8_t* src, int32_t len, uint32_t init, uint32_t* crc);
};

}  // namespace qal::generic

#endif  // QAL_GENERIC_ENTRIES_HPP
