// SPDX-License-Identifier: MIT
// The byte-stream standard CRCs.
//
// Inputs below 17 bytes take the bitwise path without asking the gate; from
// 17 bytes the gate is asked once and chooses between the folding engine and
// the bitwise path, which give the same CRC.
#include "qaleh4.h"

#include "frame/cpu.hpp"
#include "frame/gate.hpp"
#include "standard/engine.hpp"

namespace qal::standard {
namespace {

template <const Member& M>
CrcStatus byte_crc(const uint8_t* src, int32_t len, uint32_t* crc) {
    if (src == nullptr || crc == nullptr) return crcErrNullPtr;
    if (len < 1) return crcErrSize;
    const size_t n = size_t(len);
    uint32_t r;
    if (n >= kFoldFrom && clmul_allowed()) {
        // From wide_paths::kStandardFrom bytes the widest pass the processor
        // has (the library's own check, frame/cpu.hpp), reached by a jump.
        if (n >= wide_paths::kStandardFrom) {
            switch (cpu::fold_width()) {
                case cpu::FoldWidth::x512: return wide_paths::standard_bytes_x512<M.poly>(src, n, crc);
                case cpu::FoldWidth::x256: return wide_paths::standard_bytes_x256<M.poly>(src, n, crc);
                case cpu::FoldWidth::x128: break;
            }
        }
        r = fold<M>(src, n);
    } else {
        r = bitwise<M>(src, n);
    }
    *crc = r;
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
