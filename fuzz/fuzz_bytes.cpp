// SPDX-License-Identifier: MIT
//
// Differential fuzzing of the byte-stream standard CRCs and the generic CRC.
//
// The input chooses the function, the polynomial, the initial value, the
// alignment and the message; every way the library has of computing that
// CRC is run and compared with the bit-by-bit reference of the tests:
//   standard members:  gate open (folding from 17 bytes) and shut (bitwise),
//                      and the generic CRC with the member's polynomial;
//   generic CRC:       no record (bitwise kernel), a generated record, a
//                      record of another polynomial, the built-in record or
//                      kernel of a built-in polynomial, each with the gate open
//                      and shut (the generic CRC must not ask it), and the
//                      internal kernels directly with generated and built-in
//                      records.
// Every buffer the library gets is an ExactBuffer, so a byte read or written
// outside it is an AddressSanitizer report; failing checks must leave the
// outputs as they were.
//
// Input layout (16 header bytes, then the message):
//   [0]      mode: 0 standard member, 1 built-in polynomial, 2 polynomial of
//            a valid degree built from [4..11], 3 the raw 64 bits of [4..11]
//   [1]      member (catalogue order) / built-in record index / degree
//            selector
//   [2]      alignment of the message (0..63 past a 64-byte boundary)
//   [3]      bits that the fuzzer can flip into the unused fields of records
//   [4..11]  polynomial bits, little-endian
//   [12..15] initial value, little-endian
//   [16..]   the message (empty: the length check)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.hpp"
#include "frame/gf2.hpp"
#include "gate.hpp"
#include "gate_double.h"
#include "generic/kernels.hpp"
#include "generic/records.hpp"
#include "qaleh4.h"
#include "reference.hpp"
#include "rows.hpp"

using qal::fuzz::ExactBuffer;
using qal::fuzz::load_le;
using qal::test::GateAnswer;
using qal::generic::ownCRCBitwise;
using qal::generic::ownCRCFold18BB7;
using qal::generic::ownCRCFoldRecord;

namespace {

constexpr uint32_t kSentinel = 0xA5C3E10Fu;

int builtin_index(uint64_t poly) {
    for (int i = 0; i < 7; ++i) {
        if (uint64_t(qal::generic::kBuiltinRecords[i].poly) == poly) return i;
    }
    return -1;
}

void fuzz_member(const qal::catalogue::Crc& m, ExactBuffer& msg, size_t n) {
    const int32_t len = int32_t(n);
    const uint32_t want = qal::test::reference_crc(msg.data(), n, m.poly, m.width);
    for (int32_t answer : {1, 0}) {
        GateAnswer gate(answer);
        uint32_t crc = kSentinel;
        const CrcStatus s = m.bytes(msg.data(), len, &crc);
        if (n == 0) {
            QAL_FUZZ_CHECK(s == crcErrSize && crc == kSentinel);
            // Pointers are checked before the length.
            QAL_FUZZ_CHECK(m.bytes(nullptr, len, &crc) == crcErrNullPtr && crc == kSentinel);
            QAL_FUZZ_CHECK(m.bytes(msg.data(), len, nullptr) == crcErrNullPtr);
            QAL_FUZZ_CHECK(qalDoubleCalls() == 0);
            continue;
        }
        QAL_FUZZ_CHECK(s == crcOk && crc == want);
        QAL_FUZZ_CHECK(qalDoubleCalls() == (n >= 17 ? 1 : 0));
        QAL_FUZZ_CHECK(qalDoubleCallsWithMask(0x800) == qalDoubleCalls());
    }
    // The same CRC through the generic function, which has every member's
    // polynomial built in.
    uint32_t crc = kSentinel;
    if (n != 0) {
        QAL_FUZZ_CHECK(qalsCRC_8u(msg.data(), len, int64_t(m.poly), nullptr, 0, &crc) == crcOk);
        QAL_FUZZ_CHECK(crc == want);
    }
}

// One call of qalsCRC_8u with the gate open and shut: the same status and
// result both times, the gate never asked, the record only read.
CrcStatus generic_call(ExactBuffer& msg, size_t n, uint64_t poly, const CRCOptPoly* rec, uint32_t init,
                       uint32_t& crc) {
    CRCOptPoly before{};
    if (rec != nullptr) std::memcpy(&before, rec, sizeof before);
    CrcStatus first = 0;
    uint32_t first_crc = 0;
    for (int32_t answer : {1, 0}) {
        GateAnswer gate(answer);
        crc = kSentinel;
        const CrcStatus s = qalsCRC_8u(msg.data(), int32_t(n), int64_t(poly), rec, init, &crc);
        QAL_FUZZ_CHECK(qalDoubleCalls() == 0);
        if (answer == 1) {
            first = s;
            first_crc = crc;
        } else {
            QAL_FUZZ_CHECK(s == first && crc == first_crc);
        }
    }
    if (rec != nullptr) QAL_FUZZ_CHECK(std::memcmp(&before, rec, sizeof before) == 0);
    return first;
}

void fuzz_generic(ExactBuffer& msg, size_t n, uint64_t poly, uint32_t init, uint8_t noise) {
    const int d = qal::gf2::degree(poly);
    const int builtin = builtin_index(poly);
    const bool valid = qal::gf2::valid_degree(d);

    // The generator, into a record whose 96 bytes are all it may touch; its
    // reserved bytes and, on failure, the whole record keep their contents.
    ExactBuffer rec_buf(sizeof(CRCOptPoly), 0);
    CRCOptPoly* rec = reinterpret_cast<CRCOptPoly*>(rec_buf.data());
    std::memset(rec, noise, sizeof *rec);
    CRCOptPoly untouched;
    std::memcpy(&untouched, rec, sizeof untouched);
    const CrcStatus gen = qalsGenCRCOptPoly_8u(int64_t(poly), rec);
    if (!valid) {
        QAL_FUZZ_CHECK(gen == crcErrPolyDegree);
        QAL_FUZZ_CHECK(std::memcmp(rec, &untouched, sizeof untouched) == 0);
    } else {
        QAL_FUZZ_CHECK(gen == crcOk && uint64_t(rec->poly) == poly);
        QAL_FUZZ_CHECK(std::memcmp(rec->reserved, untouched.reserved, 4) == 0);
        if (builtin >= 0) {
            QAL_FUZZ_CHECK(std::memcmp(rec, &qal::generic::kBuiltinRecords[builtin], 92) == 0);
        }
    }

    uint32_t crc;
    if (n == 0) {
        // Pointers are checked first, then the length, then the polynomial
        // and the record.
        QAL_FUZZ_CHECK(qalsGenCRCOptPoly_8u(int64_t(poly), nullptr) == crcErrNullPtr);
        crc = kSentinel;
        QAL_FUZZ_CHECK(qalsCRC_8u(nullptr, 0, int64_t(poly), rec, init, &crc) == crcErrNullPtr && crc == kSentinel);
        QAL_FUZZ_CHECK(qalsCRC_8u(msg.data(), 0, int64_t(poly), rec, init, nullptr) == crcErrNullPtr);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, nullptr, init, crc) == crcErrSize && crc == kSentinel);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, rec, init, crc) == crcErrSize && crc == kSentinel);
        if (valid) {
            // The kernels themselves, which no caller gives an empty message,
            // store init mod 2^d for one without reading it.
            const uint32_t want = d == 32 ? init : init & ((1u << d) - 1);
            crc = kSentinel;
            ownCRCFoldRecord(msg.data(), init, 0, uint32_t(d), rec, &crc);
            QAL_FUZZ_CHECK(crc == want);
            crc = kSentinel;
            ownCRCBitwise(msg.data(), 0, poly, init, &crc);
            QAL_FUZZ_CHECK(crc == want);
            if (builtin == qal::generic::kRecord18BB7) {
                crc = kSentinel;
                ownCRCFold18BB7(msg.data(), init, 0, uint32_t(d), nullptr, &crc);
                QAL_FUZZ_CHECK(crc == want);
            }
        }
        return;
    }
    if (builtin < 0 && !valid) {
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, nullptr, init, crc) == crcErrPolyDegree && crc == kSentinel);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, rec, init, crc) == crcErrPolyDegree && crc == kSentinel);
        return;
    }

    const uint32_t want = qal::test::reference_crc(msg.data(), n, poly, unsigned(d), init);
    const int32_t len = int32_t(n);

    // The record: generated, with the fields no kernel reads scrambled.
    rec->fold[17] ^= 0x9E3779B9u * (noise | 1u);
    rec->fold[18] ^= 0x7F4A7C15u * (noise | 1u);
    std::memset(rec->reserved, noise ^ 0x5A, 4);

    // A record for another polynomial of the same degree.
    CRCOptPoly other;
    const uint64_t other_poly = poly ^ 0x2;
    QAL_FUZZ_CHECK(qalsGenCRCOptPoly_8u(int64_t(other_poly), &other) == crcOk);

    if (builtin >= 0) {
        // Built in: the record argument is never looked at.
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, nullptr, init, crc) == crcOk && crc == want);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, rec, init, crc) == crcOk && crc == want);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, &other, init, crc) == crcOk && crc == want);
        // The built-in record through the record kernel, and the dedicated
        // kernel of 0x18BB7 (whose built-in record nothing else selects).
        crc = kSentinel;
        ownCRCFoldRecord(msg.data(), init, len, uint32_t(d), &qal::generic::kBuiltinRecords[builtin], &crc);
        QAL_FUZZ_CHECK(crc == want);
        if (builtin == qal::generic::kRecord18BB7) {
            crc = kSentinel;
            ownCRCFold18BB7(msg.data(), init, len, uint32_t(d), nullptr, &crc);
            QAL_FUZZ_CHECK(crc == want);
        }
    } else {
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, nullptr, init, crc) == crcWarnNoOptPoly && crc == want);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, rec, init, crc) == crcOk && crc == want);
        QAL_FUZZ_CHECK(generic_call(msg, n, poly, &other, init, crc) == crcErrBadArg && crc == kSentinel);
    }

    // The internal kernels with the generated record and without one.
    crc = kSentinel;
    ownCRCFoldRecord(msg.data(), init, len, uint32_t(d), rec, &crc);
    QAL_FUZZ_CHECK(crc == want);
    crc = kSentinel;
    ownCRCBitwise(msg.data(), len, poly, init, &crc);
    QAL_FUZZ_CHECK(crc == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qal::fuzz::pick_fold_width(size);
    constexpr size_t kHeader = 16;
    if (size < kHeader) return 0;
    const uint8_t mode = data[0] % 4;
    const uint8_t pick = data[1];
    const uint64_t bits = load_le(data + 4, 8);
    const uint32_t init = uint32_t(load_le(data + 12, 4));
    const size_t n = size - kHeader;
    ExactBuffer msg(n, data[2], data + kHeader);

    switch (mode) {
        case 0:
            fuzz_member(qal::test::members()[pick % qal::test::members().size()], msg, n);
            break;
        case 1:
            fuzz_generic(msg, n, uint64_t(qal::generic::kBuiltinRecords[pick % 7].poly), init, data[3]);
            break;
        case 2: {
            // Degree 8, 16, 24 or 32; the leading term set, the lower bits
            // free (the x^0 term included or not).
            const unsigned d = 8u * (pick % 4u + 1u);
            const uint64_t low = bits & ((uint64_t(1) << d) - 1);
            fuzz_generic(msg, n, (uint64_t(1) << d) | low, init, data[3]);
            break;
        }
        default:
            fuzz_generic(msg, n, bits, init, data[3]);
            break;
    }
    return 0;
}
