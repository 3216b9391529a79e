/* SPDX-License-Identifier: MIT */
/* The public header and the functions from a strict C99 compiler, with
 * qaleh4.h the only header of the library included.  Prints "N passed, N
 * failed" and exits 0 only when all passed. */
#include <stdio.h>
#include <string.h>

#include "qaleh4.h"

#include "support/c_expect.h"

int main(void) {
    static const uint8_t digits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    uint32_t crc = 0;
    const VersionRecord* v = qaleGetLibVersion();
    CrcStatus status;

    expect(v != NULL && v->major == 2022 && strcmp(v->version, "2022.1.0 (r0xc8d62893)") == 0, "version record");
    expect(sizeof(CRCOptPoly) == 96, "CRCOptPoly is 96 bytes");

    status = qalsCRC16_8u(digits, 9, &crc);
    expect(status == crcOk && crc == 0x9867u, "CRC16 check value");
    status = qalsCRC24a_8u(digits, 9, &crc);
    expect(status == crcOk && crc == 0xCDE703u, "CRC24a check value");
    status = qalsCRC24b_8u(digits, 9, &crc);
    expect(status == crcOk && crc == 0x23EF52u, "CRC24b check value");
    status = qalsCRC24c_8u(digits, 9, &crc);
    expect(status == crcOk && crc == 0xF48279u, "CRC24c check value");

    {
        /* The second check-value row of the bit-stream functions: source
         * offset 3, 69 bits, destination offset 5. */
        uint8_t dst[4] = {0, 0, 0, 0};
        static const uint8_t want[4] = {0x00, 0xD9, 0xF5, 0x01};
        status = qalsCRC24c_1u(digits, 3, dst, 5, 69);
        expect(status == crcOk && memcmp(dst, want, 4) == 0, "CRC24c bit field");
    }
    {
        CRCOptPoly rec;
        status = qalsGenCRCOptPoly_8u(0x107, &rec);
        expect(status == crcOk && rec.poly == 0x107, "record for 0x107");
        status = qalsCRC_8u(digits, 9, 0x107, &rec, 0, &crc);
        expect(status == crcOk && crc == 0xF4u, "CRC-8/SMBUS with a record");
        status = qalsCRC_8u(digits, 9, 0x107, NULL, 0, &crc);
        expect(status == crcWarnNoOptPoly && crc == 0xF4u, "CRC-8/SMBUS without a record");
        status = qalsCRC_8u(digits, 9, 0x104C11DB7LL, NULL, 0xFFFFFFFFu, &crc);
        expect(status == crcOk && crc == 0x0376E6E7u, "CRC-32/MPEG-2, built in");
    }

    crc = 7;
    expect(qalsCRC24a_8u(NULL, 9, &crc) == crcErrNullPtr && crc == 7, "null source");
    expect(qalsCRC24a_8u(digits, 0, &crc) == crcErrSize && crc == 7, "zero length");

    /* The header-only helpers of qaleh4.h, with no other header of the
     * library included: a C99 compiler with -pedantic-errors refuses a call
     * of an undeclared function. */
    expect(strcmp(qalStatusText(crcErrSize), "crcErrSize: a length out of range") == 0 &&
               strcmp(qalStatusText(QAL_CRC_MISMATCH), "QAL_CRC_MISMATCH: the parity bits do not match the CRC") ==
                   0 &&
               strcmp(qalStatusText(-7), "unknown status") == 0,
           "status texts");
    expect(qalPolyDegree(0x104C11DB7u) == 32 && qalPolyDegree(0) == -1, "polynomial degree");
    status = qalCrcChain(digits, 9, QAL_POLY_CRC24A, NULL, 0, qalsCRC24a_8u, &crc);
    expect(status == crcOk && crc == 0xCDE703u, "qalCrcChain, the member first");
    status = qalCrcChain(NULL, 0, 0x107, NULL, 0x1FF, NULL, &crc);
    expect(status == crcWarnNoOptPoly && crc == 0xFFu, "qalCrcChain of no bytes");

    return expect_summary();
}
