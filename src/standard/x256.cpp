// SPDX-License-Identifier: MIT
// The members on 256-bit registers: AVX2 with VPCLMULQDQ.  Built with
// -mvpclmulqdq (src/CMakeLists.txt) and nothing wider, so that this unit runs
// on every processor that has VPCLMULQDQ on 256-bit registers, with or
// without AVX-512.
#include "standard/bodies.hpp"

#if defined(__AVX512F__)
#  error "the 256-bit instances must not be built with AVX-512"
#endif

QAL_STANDARD_INSTANCES(qal::cpu::FoldWidth::x256)
