// SPDX-License-Identifier: MIT
// The models on 512-bit registers: AVX-512F/VL/BW with VPCLMULQDQ (the
// flags of the 512-bit units).
#include "model/bodies.hpp"

QAL_MODEL_INSTANCES(qal::cpu::FoldWidth::x512)
