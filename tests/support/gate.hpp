// SPDX-License-Identifier: MIT
//
// Sets the test double's answer for the life of a scope and clears its
// counters; the gate is open again afterwards.
#ifndef QAL_TEST_GATE_HPP
#define QAL_TEST_GATE_HPP

#include "gate_double.h"

namespace qal::test {

struct GateAnswer {
    explicit GateAnswer(int32_t answer) {
        qalDoubleSetAnswer(answer);
        qalDoubleReset();
    }
    ~GateAnswer() { qalDoubleSetAnswer(1); }
    GateAnswer(const GateAnswer&) = delete;
    GateAnswer& operator=(const GateAnswer&) = delete;
};

}  // namespace qal::test

#endif
