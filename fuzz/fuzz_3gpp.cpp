// SPDX-License-Identifier: MIT
//
// Differential fuzzing of the bit-exact CRCs over MSB-first bit strings
// (qaleh4_bits.h) against the bit-serial model of the tests.
//
// The input chooses the generator (one of the seven 3GPP generators, or any
// of degree 1..32), the initial value, the bit offset, where the block ends
// inside its last byte, the operation and the source bits.  Every buffer is
// an ExactBuffer of exactly the bytes the call may touch: the block's bytes
// for a CRC, the block's and the parity field's for attach and check, none
// for a refused call.  So an access outside them is an AddressSanitizer
// report.
//
// Input layout (16 header bytes, then the block's bytes):
//   [0]      generator: below 7 the 3GPP generators, else degree [1] % 32 + 1
//            with low bits [2..5]
//   [6..9]   init
//   [10]     bit offset, mod 24
//   [11]     bits left out at the end of the last byte, mod 8
//   [12]     operation: 0 CRC, 1 attach and check, 2 check of a flipped bit,
//            3 combine and resume, 4 refused arguments; mod 5
//   [13]     split point (combine) or bit to flip (check), scaled
//   [14]     buffer alignment
//   [15]     unused
//   [16..]   the bytes the block lies in; for operation 4 the first 16 are
//            the bit offset and the bit length (int64_t each)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.hpp"
#include "msb_model.hpp"
#include "qaleh4_bits.h"

using qal::fuzz::ExactBuffer;
using qal::fuzz::load_le;

namespace {

constexpr uint64_t kGenerators[7] = {QAL_GCRC6,   QAL_GCRC11,  QAL_GCRC16, QAL_GCRC24A,
                                     QAL_GCRC24B, QAL_GCRC24C, QAL_GCRC8};

uint64_t bytes_for(uint64_t bits) { return (bits + 7) / 8; }

// What the checks say about a block of len bits at off plus `extra` bits.
CrcStatus expected_refusal(int64_t off, int64_t len, int64_t extra) {
    if (len < 0) return crcErrSize;
    if (off < 0) return crcErrBitOffset;
    if (off > INT64_MAX - len || off + len > INT64_MAX - extra) return crcErrSize;
    return crcOk;
}

void refused(const QalBitCrc& c, const uint8_t* raw, uint8_t lead) {
    const int64_t off = int64_t(load_le(raw, 8)), len = int64_t(load_le(raw + 8, 8));
    ExactBuffer none(0, lead);
    const CrcStatus plain = expected_refusal(off, len, 0);
    const CrcStatus field = expected_refusal(off, len, c.degree);
    uint32_t crc = 0xDEADBEEF;
    // Accepted arguments would read their bytes: only blocks of no bits may
    // be tried on a buffer of none, and only by qalBitCrc.
    if (plain != crcOk || len == 0) {
        QAL_FUZZ_CHECK(qalBitCrc(&c, none.data(), off, len, 0x5A5A5A5A, &crc) == plain);
        QAL_FUZZ_CHECK(crc == (plain == crcOk ? (0x5A5A5A5Au & ((uint64_t(1) << c.degree) - 1)) : 0xDEADBEEFu));
    }
    if (field != crcOk) {
        QAL_FUZZ_CHECK(qalBitCrcAttach(&c, none.data(), off, len, 0) == field);
        QAL_FUZZ_CHECK(qalBitCrcCheck(&c, none.data(), off, len, 0) == field);
    }
    QAL_FUZZ_CHECK(qalBitCrc(&c, nullptr, off, len, 0, &crc) == crcErrNullPtr);
    QAL_FUZZ_CHECK(qalBitCrcAttach(nullptr, none.data(), off, len, 0) == crcErrNullPtr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qal::fuzz::pick_fold_width(size);
    constexpr size_t kHeader = 16;
    if (size < kHeader) return 0;
    uint64_t g;
    if (data[0] < 7) {
        g = kGenerators[data[0]];
    } else {
        const unsigned L = data[1] % 32 + 1;
        g = (uint64_t(1) << L) | (load_le(data + 2, 4) & ((uint64_t(1) << L) - 1));
    }
    QalBitCrc c;
    QAL_FUZZ_CHECK(qalBitCrcInit(&c, g) == crcOk);
    const unsigned L = c.degree;
    QAL_FUZZ_CHECK(L == qal::test::msb_degree(g));
    const uint32_t init = uint32_t(load_le(data + 6, 4));
    const uint8_t lead = data[14];
    const uint8_t* src = data + kHeader;
    const size_t n = size - kHeader;

    // The block: from `off` to `trim` bits before the end of the bytes.
    const uint64_t off = data[10] % 24, trim = data[11] % 8;
    if (8 * uint64_t(n) < off + trim) return 0;
    const uint64_t len = 8 * uint64_t(n) - off - trim;
    QAL_FUZZ_CHECK(bytes_for(off + len) == n);
    const uint32_t want = qal::test::msb_crc(g, src, off, len, init);

    switch (data[12] % 5) {
        case 0: {
            ExactBuffer b(n, lead, src);
            uint32_t crc = ~want;
            QAL_FUZZ_CHECK(qalBitCrc(&c, b.data(), int64_t(off), int64_t(len), init, &crc) == crcOk);
            QAL_FUZZ_CHECK(crc == want);
            QAL_FUZZ_CHECK(std::memcmp(b.data(), src, n) == 0);
            break;
        }
        case 1:
        case 2: {
            // The block's bytes, then the field's: the bits after the block
            // in its last byte and the bytes after it, from the input again.
            const size_t m = bytes_for(off + len + L);
            std::vector<uint8_t> bytes(m);
            for (size_t i = 0; i < m; ++i) bytes[i] = n != 0 ? src[i % n] : uint8_t(0xA5);
            ExactBuffer b(m, lead, bytes.data());
            std::vector<uint8_t> image = bytes;
            qal::test::msb_write(image.data(), off + len, want, L);
            QAL_FUZZ_CHECK(qalBitCrcAttach(&c, b.data(), int64_t(off), int64_t(len), init) == crcOk);
            QAL_FUZZ_CHECK(std::memcmp(b.data(), image.data(), m) == 0);
            QAL_FUZZ_CHECK(qalBitCrcCheck(&c, b.data(), int64_t(off), int64_t(len), init) == crcOk);
            if (data[12] % 5 == 2) {
                // One flipped bit: outside the block and its parity nothing
                // changes; inside, every generator but x^L sees it.
                const uint64_t q = data[13] * (8 * uint64_t(m)) / 256;
                b.data()[q / 8] ^= uint8_t(0x80u >> (q % 8));
                const bool inside = q >= off && q < off + len + L;
                const bool seen = inside && (q >= off + len || (g & (g - 1)) != 0);
                QAL_FUZZ_CHECK(qalBitCrcCheck(&c, b.data(), int64_t(off), int64_t(len), init) ==
                               (seen ? QAL_CRC_MISMATCH : crcOk));
            }
            break;
        }
        case 3: {
            const uint64_t lenA = data[13] * (len + 1) / 256, lenB = len - lenA;
            ExactBuffer b(n, lead, src);
            uint32_t a = 0, crcB = 0, resumed = 0;
            QAL_FUZZ_CHECK(qalBitCrc(&c, b.data(), int64_t(off), int64_t(lenA), init, &a) == crcOk);
            QAL_FUZZ_CHECK(qalBitCrc(&c, b.data(), int64_t(off + lenA), int64_t(lenB), 0, &crcB) == crcOk);
            QAL_FUZZ_CHECK(qalBitCrc(&c, b.data(), int64_t(off + lenA), int64_t(lenB), a, &resumed) == crcOk);
            QAL_FUZZ_CHECK(qalBitCrcCombine(&c, a, crcB, int64_t(lenB)) == want);
            QAL_FUZZ_CHECK(resumed == want);
            break;
        }
        default:
            if (n >= 16) refused(c, src, lead);
            break;
    }
    return 0;
}
