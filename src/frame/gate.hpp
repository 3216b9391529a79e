// SPDX-License-Identifier: MIT
// The call site of the processor-feature gate, which lives in the core
// library.  The answer is asked afresh on every call that may fold (the
// library remembers nothing between calls) and only after all argument checks
// have passed.
#ifndef QAL_FRAME_GATE_HPP
#define QAL_FRAME_GATE_HPP

#include "frame/isa.hpp"
#include "qalcore.h"

namespace qal::inline QAL_ISA {

inline bool clmul_allowed() {
    return ownGetFeature(QALCORE_FEATURE_CLMUL) != 0;
}

}  // namespace qal::inline QAL_ISA

#endif  // QAL_FRAME_GATE_HPP
