// SPDX-License-Identifier: MIT
//
// What the library needs of the processor, asked before the first call: it
// is built for the AVX2 generation and uses those instructions without a
// check of its own, so on an older processor it would die of an illegal
// instruction instead of saying what is missing.
#ifndef QALCRC_CPU_HPP
#define QALCRC_CPU_HPP

#include <string>

namespace qalcrc {

// The instruction-set extensions the library needs that this processor (or
// its operating system) does not offer, as "AVX2, BMI2"; empty when none.
std::string missing_cpu_features();

}  // namespace qalcrc

#endif  // QALCRC_CPU_HPP
