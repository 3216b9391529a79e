// SPDX-License-Identifier: MIT
// The generic CRC on 512-bit registers: AVX-512F/VL/BW with VPCLMULQDQ (the
// AVX-512 flags of src/CMakeLists.txt).
#include "generic/bodies.hpp"

namespace qal::generic {
template struct Wide<cpu::FoldWidth::x512>;
template struct WideBuiltin<cpu::FoldWidth::x512, kRecord18BB7>;
template struct WideBuiltin<cpu::FoldWidth::x512, 6>;
}  // namespace qal::generic
