// SPDX-License-Identifier: MIT
// The exported generic CRC and its record generator.
//
// qalsCRC_8u chooses among three ways to the same CRC: built-in constants for
// seven polynomials recognised by value, the caller's record, or, without a
// record, the bitwise kernel (with a warning that a record would be faster).
#include "qaleh4.h"

#include "frame/cpu.hpp"
#include "frame/gf2.hpp"
#include "generic/entries.hpp"
#include "generic/kernels.hpp"

using namespace qal;
using namespace qal::generic;

namespace {

// Kept whole as a function: GCC's noipa also stops it from dropping unused
// arguments (which would turn the dispatch's jumps back into calls); clang
// has no such attribute and does not drop them from a non-inlined function.
#if defined(__clang__)
#  define QAL_KEEP_ARGUMENTS [[gnu::noinline]]
#else
#  define QAL_KEEP_ARGUMENTS [[gnu::noipa]]
#endif

// The paths of qalsCRC_8u, one function each, with qalsCRC_8u's own arguments
// so that its dispatch reaches them with a bare jump and needs no stack frame
// (QAL_KEEP_ARGUMENTS keeps the compiler from trimming the unused ones and
// with them the jump).  A built-in polynomial's kernel runs with its
// constants as immediates.
template <int I>
QAL_KEEP_ARGUMENTS CrcStatus fold_builtin(const uint8_t* src, int32_t len, int64_t, const CRCOptPoly*, uint32_t init,
                                          uint32_t* crc) {
    static_assert(I != kRecord18BB7, "0x18BB7 has a kernel of its own");
    fold_crc(src, init, len, kBuiltin<I>.width, kBuiltin<I>, crc);
    return crcOk;
}

// A caller's record from kEightFrom bytes: its eight accumulators take
// multipliers read at run time, which need registers that built-in ones
// (memory operands) do not, and the spills they cause stay in this frame,
// out of the shorter lengths' way, which needs none.
QAL_KEEP_ARGUMENTS CrcStatus eight_with_record(const uint8_t* src, int32_t len, int64_t poly,
                                               const CRCOptPoly* optPoly, uint32_t init, uint32_t* crc) {
    ownCRCFoldRecord(src, init, len, uint32_t(gf2::degree(uint64_t(poly))), optPoly, crc);
    return crcOk;
}

QAL_KEEP_ARGUMENTS CrcStatus fold_with_record(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* optPoly,
                                              uint32_t init, uint32_t* crc) {
    if (uint32_t(len) >= kEightFrom) return eight_with_record(src, len, poly, optPoly, init, crc);
    ownCRCFoldRecord(src, init, len, uint32_t(gf2::degree(uint64_t(poly))), optPoly, crc);
    return crcOk;
}

QAL_KEEP_ARGUMENTS CrcStatus bitwise_no_record(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly*,
                                               uint32_t init, uint32_t* crc) {
    ownCRCBitwise(src, len, uint64_t(poly), init, crc);
    return crcWarnNoOptPoly;
}

}  // namespace

extern "C" {

QAL_API CrcStatus qalsGenCRCOptPoly_8u(int64_t poly, CRCOptPoly* optPoly) {
    if (optPoly == nullptr) return crcErrNullPtr;
    const int d = gf2::degree(uint64_t(poly));
    if (!gf2::valid_degree(d)) return crcErrPolyDegree;
    fill_record(uint64_t(poly), d, *optPoly);
    return crcOk;
}

QAL_API CrcStatus qalsCRC_8u(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* optPoly,
                             uint32_t init, uint32_t* crc) {
    if (src == nullptr) return crcErrNullPtr;
    if (crc == nullptr) return crcErrNullPtr;
    if (len < 1) return crcErrSize;

    // Built-in polynomials, by whole value, before anything else: the
    // caller's record is not looked at.  The degrees are known at compile
    // time.  The two most used generic CRCs (CRC-16/T10-DIF and the CRC-32
    // polynomial) run in place below kWideFrom bytes, without even the jump
    // to a path of their own: on inputs of a few dozen bytes each jump shows
    // in the time of a call.  From kWideFrom bytes the widest registers the
    // processor has run (the library's own check, frame/cpu.hpp): a test and
    // a jump to the instance, no stack frame.  T10-DIF is tested first; for
    // every other polynomial the width is told before CRC-32 is, on either
    // side: with CRC-32's own test and choice of width in front, as T10-DIF
    // has them, GCC began the whole function with three register moves (the
    // result's pointer moved for the kernels in place), which every call
    // paid, the caller's record on 512-bit registers 3-10 % at 192-1023
    // bytes, paired.
    const bool wide = uint32_t(len) >= kWideFrom;
    const auto learn = [=]() __attribute__((always_inline)) {
        return cpu::learn_then<qalsCRC_8u>(src, len, poly, optPoly, init, crc);
    };
    if (poly == kBuiltinRecords[kRecord18BB7].poly) {
        const auto narrow = [=]() __attribute__((always_inline)) -> CrcStatus {
            ownCRCFold18BB7(src, init, len, kBuiltin<kRecord18BB7>.width, nullptr, crc);
            return crcOk;
        };
        return cpu::by_width(
            wide,
            [=](auto w) __attribute__((always_inline)) -> CrcStatus {
                return WideBuiltin<w(), kRecord18BB7>::crc(src, len, init, crc);
            },
            narrow, learn);
    }
    const auto narrow = [=]() __attribute__((always_inline)) -> CrcStatus {
        if (poly == kBuiltinRecords[6].poly) [[likely]] {
            fold_crc(src, init, len, kBuiltin<6>.width, kBuiltin<6>, crc);
            return crcOk;
        }
        switch (poly) {
            case kBuiltinRecords[0].poly: return fold_builtin<0>(src, len, poly, optPoly, init, crc);
            case kBuiltinRecords[1].poly: return fold_builtin<1>(src, len, poly, optPoly, init, crc);
            case kBuiltinRecords[3].poly: return fold_builtin<3>(src, len, poly, optPoly, init, crc);
            case kBuiltinRecords[4].poly: return fold_builtin<4>(src, len, poly, optPoly, init, crc);
            case kBuiltinRecords[5].poly: return fold_builtin<5>(src, len, poly, optPoly, init, crc);
            default: break;
        }
        const int d = gf2::degree(uint64_t(poly));
        if (!gf2::valid_degree(d)) return crcErrPolyDegree;
        if (optPoly == nullptr) return bitwise_no_record(src, len, poly, optPoly, init, crc);
        if (optPoly->poly != poly) return crcErrBadArg;
        return fold_with_record(src, len, poly, optPoly, init, crc);
    };
    // From kWideFrom bytes the instance of the width serves the rest of the
    // call, the two most used polynomials by a jump to their own functions.
    return cpu::by_width(
        wide,
        [=](auto w) __attribute__((always_inline)) -> CrcStatus {
            if (poly == kBuiltinRecords[6].poly) return WideBuiltin<w(), 6>::crc(src, len, init, crc);
            return Wide<w()>::crc(src, len, poly, optPoly, init, crc);
        },
        narrow, learn);
}

}  // extern "C"
