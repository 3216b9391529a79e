// SPDX-License-Identifier: MIT
// The bit-stream standard CRCs.
//
// The message is the first n = ceil(bitLen / 8) source bytes with the bits of
// the first byte below the source offset cleared, and the bits of the last
// byte at and above bitLen mod 8 cleared.  Only those two bytes differ from
// the source, so nothing is copied: every path applies the two masks to the
// registers that hold them after loading, and the source is only read.
//
// Paths: with the gate open, 1 to 16 bytes go through the short path (one
// gathered 128-bit value, reduction and Barrett step) and 17 bytes and more
// through the folding engine of the byte-stream functions; with the gate shut,
// the bitwise routine.  The gate is asked once per call, and once more when it
// answered zero for a message of 17 bytes or more, where the byte-stream
// dispatch asks it again.
//
// The CRC is then written as a bit field: bit j of c at bit position
// dstBitOffset + j of dst.  With offset 0 the k = w / 8 bytes are replaced;
// otherwise the edge bytes dst[0] and dst[k] are ORed and the bytes between
// replaced.  Shift counts are taken modulo 32, as a 32-bit shift does.

#include "qaleh4.h"

#include "frame/gate.hpp"
#include "standard/bitfield.hpp"
#include "standard/engine.hpp"
#include "standard/entries.hpp"

namespace qal::standard {
namespace {

// Messages of 17 bytes and more, and every message with the gate shut: out
// of line, so that the short path, the common call, carries neither their
// code nor their registers.
template <const Member& M>
[[gnu::noinline]] v128 long_crc(const uint8_t* src, size_t n, fold::EdgeMasks m, bool open) {
    if (n > kShortMax && (open || clmul_allowed())) return fold_128<M>(src, n, m);
    return _mm_cvtsi32_si128(int(bitwise<M>(src, n, m)));
}

template <const Member& M>
CrcStatus bit_crc(const uint8_t* src, int32_t src_bit_offset, uint8_t* dst, int32_t dst_bit_offset,
                  int32_t bit_len) {
    if (src == nullptr || dst == nullptr) return crcErrNullPtr;
    if (bit_len < 1) return crcErrSize;
    if (src_bit_offset < 0 || dst_bit_offset < 0) return crcErrBitOffset;

    // The gate first, then the message's size and masks: fewer values live
    // across the call, so fewer registers to save around it.
    const bool open = clmul_allowed();
    const size_t n = (size_t(bit_len) + 7) / 8;

    // The field written from a CRC in a register, by every path below.
    const auto finish = [=](v128 c) __attribute__((always_inline)) -> CrcStatus {
        place<M.width / 8>(dst, dst_bit_offset, c);
        return crcOk;
    };
    const auto narrow = [=]() __attribute__((always_inline)) -> CrcStatus {
        const fold::EdgeMasks m = edge_masks(src_bit_offset, bit_len);
        return finish(n <= kShortMax && open ? short_crc<M>(src, n, m) : long_crc<M>(src, n, m, open));
    };
    // From kWideFrom bytes with the gate open, the widest registers the
    // processor has (the library's own check, frame/cpu.hpp), whose entry
    // also forms the masks and writes the field: reached by a jump, before
    // anything else is computed here.
    return cpu::by_width(
        open && n >= kWideFrom,
        [=](auto w) __attribute__((always_inline)) -> CrcStatus {
            return Wide<w(), M.poly()>::bits(src, src_bit_offset, dst, dst_bit_offset, bit_len, n);
        },
        narrow);
}

}  // namespace
}  // namespace qal::standard

using namespace qal::standard;

// Two lines a member: the prototype of qaleh4.h, the body bit_crc's.
extern "C" {

QAL_API CrcStatus qalsCRC16_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
    int32_t bitLen) { return bit_crc<kCrc16>(src, srcBitOffset, dst, dstBitOffset, bitLen); }
QAL_API CrcStatus qalsCRC24a_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
    int32_t bitLen) { return bit_crc<kCrc24a>(src, srcBitOffset, dst, dstBitOffset, bitLen); }
QAL_API CrcStatus qalsCRC24b_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
    int32_t bitLen) { return bit_crc<kCrc24b>(src, srcBitOffset, dst, dstBitOffset, bitLen); }
QAL_API CrcStatus qalsCRC24c_1u(const uint8_t* src, int32_t srcBitOffset, uint8_t* dst, int32_t dstBitOffset,
    int32_t bitLen) { return bit_crc<kCrc24c>(src, srcBitOffset, dst, dstBitOffset, bitLen); }

}  // extern "C"
