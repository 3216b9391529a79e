// SPDX-License-Identifier: MIT
//
// One side of qal_versus (versus.h): the timed loops over the library's
// functions, compiled once against each revision's include/ and linked with
// that revision's libqaleh4_bench.so, so that each side calls its own build
// the way a program linked with libqaleh4.so does (through its PLT) and
// inlines its own revision's header-only bit-exact CRC.  Only the public
// interface is used, which every revision compared has.
//
// A message is always a number of bytes: the bit-stream functions take its
// 8 * bytes bits from bit 0; the bit-exact gCRC24A all of them at bit offset
// 0, and at bit offset 3 the 8 * bytes - 5 bits that leave a partial byte at
// both ends (the case its table steps serve).
#include "versus.h"

#include "qaleh4.h"
#include "qaleh4_bits.h"

namespace {

// Written after every batch, so that no call's result is unused.
volatile uint32_t g_sink;

CRCOptPoly g_flexray;  // 0x15D6DCB has no built-in constants: a caller's record
QalBitCrc g_gcrc24a;

using Crc = uint32_t (*)(const uint8_t* src, size_t bytes);

template <Crc F>
void repeated(const uint8_t* src, size_t bytes, int64_t k) {
    uint32_t acc = 0;
    for (int64_t i = 0; i < k; ++i) acc += F(src, bytes);
    g_sink = acc;
}

template <int64_t Poly, uint32_t Init, bool Record>
uint32_t generic(const uint8_t* src, size_t bytes) {
    uint32_t crc = 0;
    qalsCRC_8u(src, int32_t(bytes), Poly, Record ? &g_flexray : nullptr, Init, &crc);
    return crc;
}

using Bytes = CrcStatus (*)(const uint8_t*, int32_t, uint32_t*);

template <Bytes F>
uint32_t bytes8u(const uint8_t* src, size_t bytes) {
    uint32_t crc = 0;
    F(src, int32_t(bytes), &crc);
    return crc;
}

using Bits = CrcStatus (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t);

// The field is read back byte by byte: one wider load over the library's
// narrower stores could not be forwarded from them and would stall every
// call.
template <Bits F>
uint32_t bits1u(const uint8_t* src, size_t bytes) {
    uint8_t dst[3] = {0, 0, 0};
    F(src, 0, dst, 0, int32_t(8 * bytes));
    return uint32_t(dst[0]) | uint32_t(dst[1]) << 8 | uint32_t(dst[2]) << 16;
}

template <int64_t Off>
uint32_t face(const uint8_t* src, size_t bytes) {
    uint32_t crc = 0;
    const int64_t bits = Off == 0 ? int64_t(8 * bytes) : int64_t(8 * bytes) - 5;
    qalBitCrc(&g_gcrc24a, src, Off, bits, 0, &crc);
    return crc;
}

template <Crc F>
constexpr QalVersusCase make(const char* name) {
    return {name, repeated<F>, F};
}

const QalVersusCase kCases[] = {
    make<generic<0x18BB7, 0, false>>("qalsCRC_8u 0x18BB7"),
    make<generic<0x104C11DB7, 0xFFFFFFFF, false>>("qalsCRC_8u 0x104C11DB7"),
    make<generic<0x15D6DCB, 0xFEDCBA, true>>("qalsCRC_8u 0x15D6DCB, record"),
    make<bytes8u<qalsCRC16_8u>>("qalsCRC16_8u"),
    make<bytes8u<qalsCRC24a_8u>>("qalsCRC24a_8u"),
    make<bytes8u<qalsCRC24b_8u>>("qalsCRC24b_8u"),
    make<bytes8u<qalsCRC24c_8u>>("qalsCRC24c_8u"),
    make<bits1u<qalsCRC16_1u>>("qalsCRC16_1u"),
    make<bits1u<qalsCRC24a_1u>>("qalsCRC24a_1u"),
    make<bits1u<qalsCRC24b_1u>>("qalsCRC24b_1u"),
    make<bits1u<qalsCRC24c_1u>>("qalsCRC24c_1u"),
    make<face<0>>("gCRC24A, bit offset 0"),
    make<face<3>>("gCRC24A, bit offset 3"),
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QalVersusCase* qalVersusCases(int* count) {
    if (qalsGenCRCOptPoly_8u(0x15D6DCB, &g_flexray) != crcOk || qalBitCrcInit(&g_gcrc24a, QAL_GCRC24A) != crcOk)
        return nullptr;
    *count = int(sizeof kCases / sizeof kCases[0]);
    return kCases;
}
