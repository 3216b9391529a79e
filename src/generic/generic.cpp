// The exported generic CRC and its record generator.
//
// qalsCRC_8u chooses among three ways to the same CRC: built-in constants for
// seven polynomials recognised by value, the caller's record, or, without a
// record, the bitwise kernel (with a warning that a record would be faster).
#include "qaleh4.h"

#include "frame/gf2.hpp"
#include "generic/kernels.hpp"
#include "generic/records.hpp"

using namespace qal;
using namespace qal::generic;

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
    // caller's record is not looked at.  Their degrees are known at compile
    // time, so the fast calls skip finding it.
    if (poly == kBuiltinRecords[kRecord18BB7].poly) {
        constexpr uint32_t d = uint32_t(gf2::degree(uint64_t(kBuiltinRecords[kRecord18BB7].poly)));
        ownCRCFold18BB7(src, init, len, d, nullptr, crc);
        return crcOk;
    }
    for (const CRCOptPoly& builtin : kBuiltinRecords) {
        if (poly == builtin.poly) {
            ownCRCFoldRecord(src, init, len, uint32_t(gf2::degree(uint64_t(builtin.poly))), &builtin, crc);
            return crcOk;
        }
    }

    const int d = gf2::degree(uint64_t(poly));
    if (!gf2::valid_degree(d)) return crcErrPolyDegree;
    if (optPoly == nullptr) {
        ownCRCBitwise(src, len, uint64_t(poly), init, crc);
        return crcWarnNoOptPoly;
    }
    if (optPoly->poly != poly) return crcErrBadArg;
    ownCRCFoldRecord(src, init, len, uint32_t(d), optPoly, crc);
    return crcOk;
}

}  // extern "C"
