// SPDX-License-Identifier: MIT
// The 256-bit paths: AVX2 with VPCLMULQDQ, four registers of two lanes, 128
// bytes a step.  Built with -mvpclmulqdq (src/CMakeLists.txt) and nothing
// wider, so that this unit runs on every processor that has VPCLMULQDQ on
// 256-bit registers, with or without AVX-512.
#include "wide/bodies.hpp"
#include "wide/paths.hpp"

#if defined(__AVX512F__)
#  error "the 256-bit paths must not be built with AVX-512"
#endif

QAL_WIDE_ENTRY_POINTS(x256, vec::V256, 4, 4, 4)
