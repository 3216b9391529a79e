// SPDX-License-Identifier: MIT
//
// Differential fuzzing of the bit-stream standard CRCs.
//
// The input chooses the member, both bit offsets (mostly 0..8, sometimes any
// 32-bit value), the bit length, the alignments of source and destination,
// the destination's old contents and the source bits.  Each call runs with
// the gate open (short path up to 16 bytes, folding from 17) and shut
// (bitwise), and the destination must come out as the bit model of the tests
// says.  Source and destination are ExactBuffers of exactly the bytes the
// call may touch (n source bytes; k or k + 1 field bytes), so any access
// outside them is an AddressSanitizer report; the source must be unchanged,
// and a call that fails a check gets buffers of no bytes at all.
//
// Input layout (24 header bytes, then the source):
//   [0]      member (catalogue order, modulo their number)
//   [1], [2] source / destination offset: below 0xF0 a small offset (source
//            0..7, destination 0..8), else the raw value of [4..7] / [8..11]
//   [3]      bitLen: below 0xF8 the last byte holds ([3] mod 8) + 1 bits, else
//            the raw value of [12..15] when it is not positive
//   [16]     source alignment, [17] destination alignment
//   [18..22] the destination's old contents
//   [24..]   the source bytes
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bit_model.hpp"
#include "fuzz_support.hpp"
#include "gate.hpp"
#include "gate_double.h"
#include "qaleh4.h"
#include "rows.hpp"

using qal::fuzz::ExactBuffer;
using qal::test::GateAnswer;

namespace {

int32_t load_i32(const uint8_t* p) { return int32_t(uint32_t(qal::fuzz::load_le(p, 4))); }

int32_t offset(uint8_t selector, const uint8_t* raw, int32_t small_range) {
    return selector < 0xF0 ? int32_t(selector % small_range) : load_i32(raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qal::fuzz::pick_fold_width(size);
    constexpr size_t kHeader = 24;
    if (size < kHeader) return 0;
    const qal::catalogue::Crc& m = qal::test::members()[data[0] % qal::test::members().size()];
    const qal::catalogue::BitFn fn = m.bits;
    const int32_t src_off = offset(data[1], data + 4, 8);
    const int32_t dst_off = offset(data[2], data + 8, 9);
    const size_t n = size - kHeader;
    int32_t bit_len = n == 0 ? 0 : int32_t(8 * (n - 1) + data[3] % 8 + 1);
    if (data[3] >= 0xF8 && load_i32(data + 12) <= 0) bit_len = load_i32(data + 12);
    const uint8_t* src_bytes = data + kHeader;
    const uint8_t* old_field = data + 18;

    const CrcStatus want_status = bit_len < 1                    ? crcErrSize
                                  : src_off < 0 || dst_off < 0 ? crcErrBitOffset
                                                                 : crcOk;
    if (want_status != crcOk) {
        // Nothing may be read or written and the gate not asked: buffers of
        // no bytes prove it.
        ExactBuffer src(0, data[16]), dst(0, data[17]);
        GateAnswer gate(1);
        QAL_FUZZ_CHECK(fn(src.data(), src_off, dst.data(), dst_off, bit_len) == want_status);
        // Pointers are checked before everything else.
        QAL_FUZZ_CHECK(fn(nullptr, src_off, dst.data(), dst_off, bit_len) == crcErrNullPtr);
        QAL_FUZZ_CHECK(fn(src.data(), src_off, nullptr, dst_off, bit_len) == crcErrNullPtr);
        QAL_FUZZ_CHECK(qalDoubleCalls() == 0);
        return 0;
    }

    ExactBuffer src(n, data[16], src_bytes);
    const uint32_t c = qal::test::bit_reference_crc(src_bytes, src_off, bit_len, m.poly, m.width);
    const size_t span = qal::test::bit_field_bytes(m.width, dst_off);
    uint8_t want[5];
    std::memcpy(want, old_field, span);
    qal::test::bit_place(want, c, m.width, dst_off);

    for (int32_t answer : {1, 0}) {
        GateAnswer gate(answer);
        ExactBuffer dst(span, data[17], old_field);
        QAL_FUZZ_CHECK(fn(src.data(), src_off, dst.data(), dst_off, bit_len) == crcOk);
        QAL_FUZZ_CHECK(std::memcmp(dst.data(), want, span) == 0);
        QAL_FUZZ_CHECK(std::memcmp(src.data(), src_bytes, n) == 0);
        // Asked once; a second time when it said no for 17 bytes or more.
        QAL_FUZZ_CHECK(qalDoubleCalls() == (answer == 0 && n >= 17 ? 2 : 1));
        QAL_FUZZ_CHECK(qalDoubleCallsWithMask(0x800) == qalDoubleCalls());
    }
    return 0;
}
