// SPDX-License-Identifier: MIT
// The members on 256-bit registers: AVX2 with VPCLMULQDQ.  Built with
// -mvpclmulqdq (src/CMakeLists.txt) and nothing wider, so that this unit runs
// on every processor that has VPCLMULQDQ on 256-bit registers, with or
// without AVX-512.
#include "standard/bodies.hpp"

#if defined(__AVX512F__)
#  error "the 256-bit instances must not be built with AVX-512"
#endif

namespace qal::standard {
template struct Wide<cpu::FoldWidth::x256, QAL_POLY_CRC16>;
template struct Wide<cpu::FoldWidth::x256, QAL_POLY_CRC24A>;
template struct Wide<cpu::FoldWidth::x256, QAL_POLY_CRC24B>;
template struct Wide<cpu::FoldWidth::x256, QAL_POLY_CRC24C>;
}  // namespace qal::standard
