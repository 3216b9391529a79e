// SPDX-License-Identifier: MIT
// The byte-stream standard CRCs.
//
// Inputs below 17 bytes take the bitwise path without asking the gate; from
// 17 bytes the gate is asked once and chooses between the folding engine and
// the bitwise path, which give the same CRC.
#include "qaleh4.h"

#include "frame/gate.hpp"
#include "standard/engine.hpp"
#include "standard/entries.hpp"

namespace qal::standard {
namespace {

// From kFoldFrom bytes, after the checks: out of line, so that the shorter
// inputs' way, which asks no gate and calls nothing, needs no stack frame
// (the gate's call needs one, and GCC would set it up before the length's
// test).
template <const Member& M>
[[gnu::noinline]] CrcStatus folded_crc(const uint8_t* src, size_t n, uint32_t* crc) {
    if (clmul_allowed()) {
        // From kWideFrom bytes the widest registers the processor has (the
        // library's own check, frame/cpu.hpp), reached by a jump.
        return cpu::by_width(
            n >= kWideFrom,
            [=](auto w) __attribute__((always_inline)) -> CrcStatus {
                return Wide<w(), M.poly()>::bytes(src, n, crc);
            },
            [=]() __attribute__((always_inline)) -> CrcStatus {
                _mm_storeu_si32(crc, fold_128<M>(src, n));
                return crcOk;
            });
    }
    *crc = bitwise<M>(src, n);
    return crcOk;
}

template <const Member& M>
CrcStatus byte_crc(const uint8_t* src, int32_t len, uint32_t* crc) {
    if (src == nullptr || crc == nullptr) return crcErrNullPtr;
    if (len < 1) return crcErrSize;
    const size_t n = size_t(len);
    if (n >= kFoldFrom) return folded_crc<M>(src, n, crc);
    *crc = bitwise<M>(src, n);
    return crcOk;
}

}  // namespace
}  // namespace qal::standard

using namespace qal::standard;

extern "C" {

QAL_API CrcStatus qalsCRC16_8u(const uint8_t* src, int32_t len, uint32_t* crc) {
    return byte_crc<kCrc16>(src, len, crc);
}
QAL_API CrcStatus qalsCRC24a_8u(const uint8_t* src, int32_t len, uint32_t* crc) {
    return byte_crc<kCrc24a>(src, len, crc);
}
QAL_API CrcStatus qalsCRC24b_8u(const uint8_t* src, int32_t len, uint32_t* crc) {
    return byte_crc<kCrc24b>(src, len, crc);
}
QAL_API CrcStatus qalsCRC24c_8u(const uint8_t* src, int32_t len, uint32_t* crc) {
    return byte_crc<kCrc24c>(src, len, crc);
}

}  // extern "C"
