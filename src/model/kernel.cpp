// SPDX-License-Identifier: MIT
// The kernel of the models for now: the shift register, one message bit per
// step, in the engine's orientation (model/kernel.hpp).  Correct for every
// width and both bit orders, and slow; the folding engine takes its place.
#include "model/kernel.hpp"

namespace qal::inline QAL_ISA::model {

uint64_t update(const Model& m, uint64_t state, const uint8_t* p, size_t n) {
    const uint32_t w = m.width;
    if (m.refin) {
        // The reflected register: the bit about to leave is bit 0, and the
        // generator's terms stand mirrored.  Each byte's bits enter from bit
        // 0 upwards, which is the order a reflected CRC feeds them.
        const uint64_t rpoly = reflect(m.poly, w);
        for (size_t i = 0; i < n; ++i) {
            for (uint32_t bit = 0; bit < 8; ++bit) {
                const uint64_t out = (state ^ (p[i] >> bit)) & 1;
                state = (state >> 1) ^ (rpoly & (0 - out));
            }
        }
        return state;
    }
    const uint64_t mask = width_mask(w);
    for (size_t i = 0; i < n; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const uint64_t out = ((state >> (w - 1)) ^ (p[i] >> bit)) & 1;
            state = ((state << 1) & mask) ^ (m.poly & (0 - out));
        }
    }
    return state;
}

void fill_engine(Model&) {}

}  // namespace qal::inline QAL_ISA::model
