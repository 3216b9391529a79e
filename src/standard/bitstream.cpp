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
#include "standard/engine.hpp"

namespace qal::standard {
namespace {

// Writes the w-bit CRC, the low bits of c, into the field at dst (K = w / 8
// bytes); each destination byte is written exactly once.  With offset 0 the
// K bytes are stored straight from the vector register that holds the CRC.
// Otherwise they are composed in one little-endian word (this is an x86-64
// library) and only dst[0] and dst[K] are read, for the OR.
template <unsigned K>
inline void place(uint8_t* dst, int32_t dst_bit_offset, clmul::v128 c) {
    static_assert(K == 2 || K == 3);
    if (dst_bit_offset == 0) {
        _mm_storeu_si16(dst, c);
        if constexpr (K == 3) dst[2] = uint8_t(_mm_extract_epi8(c, 2));
        return;
    }
    // Bits shifted beyond bit 31 of v are lost, and for K = 2 so is byte 3 of
    // v; from offsets 0 to 8 neither holds a bit of c.
    const uint32_t v = clmul::crc_word(c) << (uint32_t(dst_bit_offset) % 32);
    const uint32_t word = v | uint32_t(dst[0]) | uint32_t(dst[K]) << (8 * K);
    for (unsigned j = 0; j <= K; ++j) dst[j] = uint8_t(word >> (8 * j));
}

// The masks of the message's first and last byte (clmul::EdgeMasks).  The
// first byte keeps its bits from the source offset up (none from an offset
// of 8 on; offsets count modulo 32, as the 32-bit shift takes them), the last
// byte its low bitLen mod 8 bits, or all eight when that is 0.  All ones
// above bit 7 in both.
inline clmul::EdgeMasks edge_masks(int32_t src_bit_offset, int32_t bit_len) {
    const uint64_t above = ~uint64_t(0xFF);
    return {
        .first = uint64_t(0xFFFFFFFFu << (uint32_t(src_bit_offset) % 32)) | above,
        .last = uint64_t(0xFFu >> ((8 - unsigned(bit_len) % 8) % 8)) | above,
    };
}

// Messages of 17 bytes and more, and every message with the gate shut: out
// of line, so that the short path, the common call, carries neither their
// code nor their registers.
template <const Member& M>
[[gnu::noinline]] uint32_t long_crc(const uint8_t* src, size_t n, clmul::EdgeMasks m, bool open) {
    if (n > kShortMax && (open || clmul_allowed())) return fold<M, true>(src, n, m);
    return bitwise<M>(src, n, m);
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
    const clmul::EdgeMasks m = edge_masks(src_bit_offset, bit_len);

    const clmul::v128 c = n <= kShortMax && open ? short_crc<M>(src, n, m)
                                                 : _mm_cvtsi32_si128(int(long_crc<M>(src, n, m, open)));
    place<M.width / 8>(dst, dst_bit_offset, c);
    return crcOk;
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
