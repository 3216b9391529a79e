// SPDX-License-Identifier: MIT
// The generic CRC on 512-bit registers: AVX-512F/VL/BW with VPCLMULQDQ (the
// AVX-512 flags of src/CMakeLists.txt).
#include "generic/bodies.hpp"

QAL_GENERIC_INSTANCES(qal::cpu::FoldWidth::x512)
