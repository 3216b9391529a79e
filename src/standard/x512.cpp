// SPDX-License-Identifier: MIT
// The members on 512-bit registers: AVX-512F/VL/BW with VPCLMULQDQ.  Built
// with the AVX-512 flags of src/CMakeLists.txt.
#include "standard/bodies.hpp"

namespace qal::standard {
template struct Wide<cpu::FoldWidth::x512, QAL_POLY_CRC16>;
template struct Wide<cpu::FoldWidth::x512, QAL_POLY_CRC24A>;
template struct Wide<cpu::FoldWidth::x512, QAL_POLY_CRC24B>;
template struct Wide<cpu::FoldWidth::x512, QAL_POLY_CRC24C>;
}  // namespace qal::standard
