// SPDX-License-Identifier: MIT
// The exported generic CRC and its record generator.
//
// qalsCRC_8u chooses among three ways to the same CRC: built-in constants for
// seven polynomials recognised by value, the caller's record, or, without a
// record, the bitwise kernel (with a warning that a record would be faster).
#include "qaleh4.h"

#include "frame/cpu.hpp"
#include "frame/gf2.hpp"
#include "generic/kernels.hpp"
#include "generic/records.hpp"
#include "wide/paths.hpp"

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

constexpr uint32_t builtin_degree(int i) { return uint32_t(gf2::degree(uint64_t(kBuiltinRecords[i].poly))); }

// From wide_paths::kGenericFrom bytes the widest pass the processor has runs
// (the library's own check, frame/cpu.hpp): qalsCRC_8u reads the word that
// holds the width and jumps to the entry of that width: 0x18BB7 and the
// CRC-32 polynomial to their own, every other polynomial to the one that
// serves the rest of the call as below (built-in polynomials by value, then
// the degree and the record, with the same statuses).  A test and a jump,
// no stack frame.  learn_width() runs while the word is still 0 and calls
// qalsCRC_8u again.
[[gnu::noinline, gnu::cold]] CrcStatus learn_width(const uint8_t* src, int32_t len, int64_t poly,
                                                   const CRCOptPoly* optPoly, uint32_t init, uint32_t* crc);

// The paths of qalsCRC_8u, one function each, with qalsCRC_8u's own arguments
// so that its dispatch reaches them with a bare jump and needs no stack frame
// (QAL_KEEP_ARGUMENTS keeps the compiler from trimming the unused ones and
// with them the jump).  For a built-in record the record kernel runs with the record's
// constants as immediates.
template <int I>
QAL_KEEP_ARGUMENTS CrcStatus fold_builtin(const uint8_t* src, int32_t len, int64_t, const CRCOptPoly*, uint32_t init,
                                      uint32_t* crc) {
    static_assert(I != kRecord18BB7, "0x18BB7 has a kernel of its own");
    ownCRCFoldRecord(src, init, len, builtin_degree(I), &kBuiltinRecords[I], crc);
    return crcOk;
}

QAL_KEEP_ARGUMENTS CrcStatus fold_with_record(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* optPoly,
                                          uint32_t init, uint32_t* crc) {
    ownCRCFoldRecord(src, init, len, uint32_t(gf2::degree(uint64_t(poly))), optPoly, crc);
    return crcOk;
}

QAL_KEEP_ARGUMENTS CrcStatus bitwise_no_record(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly*,
                                           uint32_t init, uint32_t* crc) {
    ownCRCBitwise(src, len, uint64_t(poly), init, crc);
    return crcWarnNoOptPoly;
}

CrcStatus learn_width(const uint8_t* src, int32_t len, int64_t poly, const CRCOptPoly* optPoly, uint32_t init,
                      uint32_t* crc) {
    (void)cpu::fold_width();
    return qalsCRC_8u(src, len, poly, optPoly, init, crc);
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
    // polynomial) are tested first and run in place, without even the jump
    // to a path of their own: on inputs of a few dozen bytes each jump shows
    // in the time of a call.
    // The CRC-32 kernel follows its test as the straight path and T10-DIF is
    // one taken branch away.
    const bool wide = uint32_t(len) >= wide_paths::kGenericFrom;
    if (poly == kBuiltinRecords[kRecord18BB7].poly) {
        if (wide) [[unlikely]] {
            switch (cpu::g_fold_width.load(std::memory_order_relaxed)) {
                case uint32_t(cpu::FoldWidth::x512): return wide_paths::builtin_x512<kRecord18BB7>(src, len, init, crc);
                case uint32_t(cpu::FoldWidth::x256): return wide_paths::builtin_x256<kRecord18BB7>(src, len, init, crc);
                case 0: return learn_width(src, len, poly, optPoly, init, crc);
                default: break;
            }
        }
        ownCRCFold18BB7(src, init, len, builtin_degree(kRecord18BB7), nullptr, crc);
        return crcOk;
    }
    if (poly == kBuiltinRecords[6].poly) [[likely]] {
        if (wide) [[unlikely]] {
            switch (cpu::g_fold_width.load(std::memory_order_relaxed)) {
                case uint32_t(cpu::FoldWidth::x512): return wide_paths::builtin_x512<6>(src, len, init, crc);
                case uint32_t(cpu::FoldWidth::x256): return wide_paths::builtin_x256<6>(src, len, init, crc);
                case 0: return learn_width(src, len, poly, optPoly, init, crc);
                default: break;
            }
        }
        ownCRCFoldRecord(src, init, len, builtin_degree(6), &kBuiltinRecords[6], crc);
        return crcOk;
    }
    // Every other polynomial from kGenericFrom bytes: the entry of the width
    // serves the rest of the call.
    if (wide) [[unlikely]] {
        switch (cpu::g_fold_width.load(std::memory_order_relaxed)) {
            case uint32_t(cpu::FoldWidth::x512): return wide_paths::generic_x512(src, len, poly, optPoly, init, crc);
            case uint32_t(cpu::FoldWidth::x256): return wide_paths::generic_x256(src, len, poly, optPoly, init, crc);
            case 0: return learn_width(src, len, poly, optPoly, init, crc);
            default: break;
        }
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
}

}  // extern "C"
