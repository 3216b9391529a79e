// SPDX-License-Identifier: MIT
//
// Differential fuzzing of the CRC models (qalcrc.h) over random parameters
// and splits, against the tests' model of the definition
// (tests/support/model_reference.hpp).
//
// The input chooses a model (a catalogue entry, or parameters of its own,
// in range or not), the alignment and the message; the target checks the
// refusal of parameters out of range with nothing written, and for a model
// that is accepted the CRC in one call, over three pieces
// (Start/Update/Finish) and combined from two parts, each against the
// reference.  Every buffer is an ExactBuffer: a byte read outside the
// message is an AddressSanitizer report.
//
// Input layout (32 header bytes, then the message):
//   [0]      width selector: 1 + [0] % 64; 0xFF: a width of 0, 0xFE: 65
//   [1]      bit 0 refin, bit 1 refout, bit 2 the catalogue entry [2] %
//            count instead, bit 3 poly, init and xorout as given (not
//            reduced to the width, poly 0 allowed), bit 4 refin 2
//   [2]      catalogue entry
//   [3]      alignment of the message (0..63 past a 64-byte boundary)
//   [4..11]  poly, [12..19] init, [20..27] xorout, little-endian
//   [28..29] first cut, [30..31] second cut, modulo the length + 1
//   [32..]   the message
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.hpp"
#include "model_reference.hpp"
#include "qalcrc.h"

using qal::fuzz::ExactBuffer;
using qal::fuzz::load_le;

namespace {

uint64_t mask_of(uint32_t w) { return w >= 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1; }

// The status qalCrcInit owes these parameters, by its documented order.
CrcStatus expected_status(const QalCrcParams& p) {
    if (p.width < 1 || p.width > 64) return crcErrPolyDegree;
    if (p.refin > 1 || p.refout > 1) return crcErrBadArg;
    const uint64_t outside = ~mask_of(p.width);
    if (p.poly == 0 || (p.poly & outside) || (p.init & outside) || (p.xorout & outside)) return crcErrBadArg;
    return crcOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qal::fuzz::pick_fold_width(size);
    constexpr size_t kHeader = 32;
    if (size < kHeader) return 0;
    const uint8_t flags = data[1];
    QalCrcParams p{};
    if (flags & 4) {
        int32_t count = 0;
        const QalCrcParams* table = qalCrcCatalogue(&count);
        p = table[data[2] % uint32_t(count)];
    } else {
        p.width = data[0] == 0xFF ? 0 : data[0] == 0xFE ? 65 : 1 + data[0] % 64;
        p.refin = (flags & 16) ? 2 : flags & 1;
        p.refout = (flags >> 1) & 1;
        p.poly = load_le(data + 4, 8);
        p.init = load_le(data + 12, 8);
        p.xorout = load_le(data + 20, 8);
        if (!(flags & 8)) {
            const uint64_t m = mask_of(p.width);
            p.poly = (p.poly & m) | 1;
            p.init &= m;
            p.xorout &= m;
        }
    }

    QalCrc c;
    std::memset(&c, 0xA5, sizeof c);
    const CrcStatus want_status = expected_status(p);
    QAL_FUZZ_CHECK(qalCrcInit(&c, &p) == want_status);
    if (want_status != crcOk) {
        for (size_t i = 0; i < sizeof c; ++i) QAL_FUZZ_CHECK(reinterpret_cast<const uint8_t*>(&c)[i] == 0xA5);
        return 0;
    }

    const size_t n = size - kHeader;
    ExactBuffer msg(n, data[3], data + kHeader);
    const uint64_t want = qal::test::model_crc(p, data + kHeader, n);
    uint64_t crc = 0;
    QAL_FUZZ_CHECK(qalCrcCompute(&c, msg.data(), n, &crc) == crcOk);
    QAL_FUZZ_CHECK(crc == want);

    size_t a = size_t(load_le(data + 28, 2) % (n + 1)), b = size_t(load_le(data + 30, 2) % (n + 1));
    if (a > b) std::swap(a, b);
    uint64_t state = qalCrcStart(&c);
    QAL_FUZZ_CHECK(qalCrcUpdate(&c, &state, msg.data(), a) == crcOk);
    QAL_FUZZ_CHECK(qalCrcUpdate(&c, &state, msg.data() + a, b - a) == crcOk);
    QAL_FUZZ_CHECK(qalCrcUpdate(&c, &state, msg.data() + b, n - b) == crcOk);
    QAL_FUZZ_CHECK(qalCrcFinish(&c, state) == want);

    uint64_t head = 0, tail = 0;
    QAL_FUZZ_CHECK(qalCrcCompute(&c, msg.data(), a, &head) == crcOk);
    QAL_FUZZ_CHECK(qalCrcCompute(&c, msg.data() + a, n - a, &tail) == crcOk);
    QAL_FUZZ_CHECK(qalCrcCombine(&c, head, tail, n - a) == want);
    return 0;
}
