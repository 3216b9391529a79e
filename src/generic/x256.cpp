// SPDX-License-Identifier: MIT
// The generic CRC on 256-bit registers: AVX2 with VPCLMULQDQ, nothing wider
// (src/CMakeLists.txt), so that this unit runs on every processor that has
// VPCLMULQDQ on 256-bit registers.
#include "generic/bodies.hpp"

#if defined(__AVX512F__)
#  error "the 256-bit instances must not be built with AVX-512"
#endif

QAL_GENERIC_INSTANCES(qal::cpu::FoldWidth::x256)
