// SPDX-License-Identifier: MIT
//
// The library's functions in the shape of a benchmark's implementation: the
// CRC of the first n units of a buffer, from the row's initial value.
#ifndef QAL_BENCH_LIBRARY_HPP
#define QAL_BENCH_LIBRARY_HPP

#include "bench.hpp"
#include "qaleh4.h"
#include "qaleh4_bits.h"

namespace qal::bench {

// A row's byte-stream function.
template <size_t I>
uint32_t row_bytes(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    kCrcs[I].bytes(src, int32_t(n), &crc);
    return crc;
}

// A row's bit-stream function over n bits from bit 0, its field at bit 0 of
// dst.  The field is read back byte by byte: one wider load over the
// library's narrower stores could not be forwarded from them and would stall
// every call on the benchmark's side.
template <size_t I>
uint32_t row_bits(const uint8_t* src, size_t n) {
    constexpr unsigned K = kCrcs[I].width / 8;
    uint8_t dst[K];
    kCrcs[I].bits(src, 0, dst, 0, int32_t(n));
    uint32_t crc = 0;
    for (unsigned j = 0; j < K; ++j) crc |= uint32_t(dst[j]) << (8 * j);
    return crc;
}

// Records of the rows that are not built in, filled before anything runs.
extern CRCOptPoly g_records[kCrcCount];

// The generic CRC of a row: with the row's record, or with none (for a
// built-in polynomial the library's own constants, for any other the bitwise
// kernel).
template <size_t I, bool WithRecord>
uint32_t row_generic(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalsCRC_8u(src, int32_t(n), int64_t(kCrcs[I].poly), WithRecord ? &g_records[I] : nullptr, kCrcs[I].init, &crc);
    return crc;
}

// The bit-exact face's state of the rows it serves, filled before anything
// runs.
extern QalBitCrc g_face[kCrcCount];

// The face over n bits of src from bit offset Off.
template <size_t I, int64_t Off = 0>
uint32_t row_face(const uint8_t* src, size_t n) {
    uint32_t crc = 0;
    qalBitCrc(&g_face[I], src, Off, int64_t(n), kCrcs[I].init, &crc);
    return crc;
}

}  // namespace qal::bench

#endif  // QAL_BENCH_LIBRARY_HPP
