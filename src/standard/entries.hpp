// SPDX-License-Identifier: MIT
// The standard members' instances on the wide registers, one per member and
// width, each defined in the unit built for its width (standard/x256.cpp,
// standard/x512.cpp) and called only after cpu::by_width has found that the
// processor runs it.  They take plain values only: the types of the engine
// differ from one unit to the next (frame/isa.hpp).
#ifndef QAL_STANDARD_ENTRIES_HPP
#define QAL_STANDARD_ENTRIES_HPP

#include <cstddef>
#include <cstdint>

#include "frame/cpu.hpp"
#include "qaleh4.h"

namespace qal::standard {

// From this length (bytes) the members take the widest registers the
// processor has: 128 bytes fill the two 512-bit or four 256-bit registers of
// the shortest wide pass; below it the 128-bit path is as fast or faster,
// since the wide pass must fill its registers before it saves anything.
inline constexpr size_t kWideFrom = 128;

// The member with polynomial Poly on width W, over n >= kWideFrom bytes,
// after the export's checks and the gate: no switch on the polynomial stands
// between the export's jump and the member's pass.  bytes() stores the CRC
// through crc; bits() writes the field and takes the caller's
// n = ceil(bitLen / 8) as well; both return crcOk.
template <cpu::FoldWidth W, uint64_t Poly>
struct Wide {
    static CrcStatus bytes(const uint8_t* src, size_t n, uint32_t* crc);
    static CrcStatus bits(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst, int32_t dst_bit_offset,
                          int32_t bit_len, size_t n);
};

}  // namespace qal::standard

#endif  // QAL_STANDARD_ENTRIES_HPP
