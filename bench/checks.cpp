// SPDX-License-Identifier: MIT
//
// Every implementation, under the conditions it is timed under, against the
// bit-by-bit reference at lengths around the paths' thresholds (those of the
// wide passes included), so that a benchmark never times a wrong CRC.
#include <cstdio>

#include "bench.hpp"
#include "reference.hpp"
#include "width_control.h"

namespace qal::bench {

bool check_all() {
    const uint8_t* src = data();
    bool ok = true;
    for (const Impl& impl : impls()) {
        const Under under(impl.cond);
        if (impl.cond.width != Width::chosen && qalBenchFoldWidth() != uint32_t(impl.cond.width)) {
            std::fprintf(stderr, "%s/%s: the library does not run the width forced\n", impl.family->name,
                         impl.name.c_str());
            ok = false;
        }
        for (size_t n : {1, 3, 16, 17, 31, 64, 129, 255, 256, 257, 271, 272, 273, 1000, 1041, 4099, 70001}) {
            const uint32_t want = qal::test::reference_crc(src, n, impl.family->poly, impl.family->width,
                                                           impl.family->init);
            const uint32_t got = impl.fn(src, impl.unit == Unit::Bits ? n * 8 : n);
            if (got != want) {
                std::fprintf(stderr, "%s/%s: %zu bytes: 0x%X, expected 0x%X\n", impl.family->name,
                             impl.name.c_str(), n, got, want);
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace qal::bench
