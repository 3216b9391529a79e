// SPDX-License-Identifier: MIT
//
// What the library needs of the processor, asked before the first call: it
// is built for the AVX2 generation and uses those instructions without a
// check of its own, so on an older processor it would die of an illegal
// instruction, or answer wrongly, instead of saying what is missing.  The
// one check of the project's programs: qalcrc and the Python module (whose
// build compiles this file too) both refuse with cpu_refusal().
#ifndef QALCRC_CPU_HPP
#define QALCRC_CPU_HPP

#include <string>

namespace qalcrc {

// The instruction-set extensions the library needs that this processor (or
// its operating system) does not offer, as "AVX2, BMI2"; empty when none.
std::string missing_cpu_features();

// Empty when the processor has what the library needs; otherwise the
// sentence that says what it lacks: "this processor lacks AVX2, BMI2 (the
// qaleh4 library needs AVX2, BMI2, LZCNT and PCLMULQDQ)".
std::string cpu_refusal();

}  // namespace qalcrc

#endif  // QALCRC_CPU_HPP
