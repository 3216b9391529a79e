// SPDX-License-Identifier: MIT
// The members on 512-bit registers: AVX-512F/VL/BW with VPCLMULQDQ.  Built
// with the AVX-512 flags of src/CMakeLists.txt.
#include "standard/bodies.hpp"

QAL_STANDARD_INSTANCES(qal::cpu::FoldWidth::x512)
