// SPDX-License-Identifier: MIT
// The models on 512-bit registers: AVX-512F/VL/BW with VPCLMULQDQ (the
// flags of the 512-bit units).
#include "model/bodies.hpp"

namespace qal::model {
template struct Wide<cpu::FoldWidth::x512, false, 32>;
template struct Wide<cpu::FoldWidth::x512, false, 64>;
template struct Wide<cpu::FoldWidth::x512, true, 32>;
template struct Wide<cpu::FoldWidth::x512, true, 64>;
template struct Wide<cpu::FoldWidth::x512, true, 64, true>;
}  // namespace qal::model
