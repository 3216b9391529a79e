// SPDX-License-Identifier: MIT
// The models on 256-bit registers: AVX2 with VPCLMULQDQ, nothing wider
// (the flags of the 256-bit units), so that this unit runs on every
// processor that has VPCLMULQDQ on 256-bit registers.
#include "model/bodies.hpp"

#if defined(__AVX512F__)
#  error "the 256-bit instances must not be built with AVX-512"
#endif

QAL_MODEL_INSTANCES(qal::cpu::FoldWidth::x256)
