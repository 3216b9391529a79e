// SPDX-License-Identifier: MIT
// The 512-bit paths: AVX-512F/VL/BW with VPCLMULQDQ; four registers of four
// lanes, 256 bytes a step, from 256 bytes (two registers below that and for
// a caller's record, whose constants carry by at most 128 bytes).  Built with
// the AVX-512 flags of src/CMakeLists.txt, the only unit of the library that
// is.
#include "wide/bodies.hpp"
#include "wide/paths.hpp"

QAL_WIDE_ENTRY_POINTS(x512, vec::V512, 2, 4, 2)
