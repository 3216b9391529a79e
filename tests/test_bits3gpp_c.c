/* SPDX-License-Identifier: MIT
 *
 * qaleh4_bits.h from a strict C99 compiler (-pedantic-errors): the worked
 * examples, attach and check, resume and combine, and the refusals.  Prints
 * "N passed, N failed" and exits 0 only when all passed. */
#include <stdio.h>
#include <string.h>

#include "qaleh4_bits.h"

#include "support/c_expect.h"

int main(void) {
    static const uint8_t digits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    static const struct {
        uint64_t poly;
        uint32_t check; /* CRC of the 72 bits of "123456789" */
    } gens[7] = {{QAL_GCRC6, 0x15},          {QAL_GCRC11, 0x5CA},        {QAL_GCRC16, 0x31C3},
                 {QAL_GCRC24A, 0xCDE703},    {QAL_GCRC24B, 0x23EF52},    {QAL_GCRC24C, 0xF48279},
                 {QAL_GCRC8, 0xEA}};
    QalBitCrc c, old;
    uint8_t block[12];
    uint32_t crc = 0, a = 0, b = 0;
    int i;

    for (i = 0; i < 7; ++i) {
        expect(qalBitCrcInit(&c, gens[i].poly) == crcOk, "init");
        expect(qalBitCrc(&c, digits, 0, 72, 0, &crc) == crcOk && crc == gens[i].check, "check value");
    }

    /* The 44-bit block of TS 38.212, first 44 bits of "123456". */
    memset(block, 0, sizeof block);
    memcpy(block, digits, 6);
    qalBitCrcInit(&c, QAL_GCRC24C);
    expect(qalBitCrc(&c, block, 0, 44, 0, &crc) == crcOk && crc == 0x4988C4u, "44-bit CRC24C");
    expect(qalBitCrcAttach(&c, block, 0, 44, 0) == crcOk && block[5] == 0x34 && block[6] == 0x98 &&
               block[7] == 0x8C && block[8] == 0x40,
           "attach");
    expect(qalBitCrcCheck(&c, block, 0, 44, 0) == crcOk, "check");
    block[2] ^= 0x10;
    expect(qalBitCrcCheck(&c, block, 0, 44, 0) == QAL_CRC_MISMATCH, "check finds a flipped bit");
    block[2] ^= 0x10;

    /* Resume and combine: the 72 digit bits as 29 + 43 from offset 0. */
    qalBitCrcInit(&c, QAL_GCRC11);
    qalBitCrc(&c, digits, 0, 29, 0x7FF, &a);
    qalBitCrc(&c, digits, 29, 43, 0, &b);
    qalBitCrc(&c, digits, 0, 72, 0x7FF, &crc);
    expect(qalBitCrcCombine(&c, a, b, 43) == crc, "combine");
    qalBitCrc(&c, digits, 29, 43, a, &b);
    expect(b == crc, "resume");
    /* Any 64-bit length: x^(2^63) * 0x2A mod gCRC24A. */
    qalBitCrcInit(&c, QAL_GCRC24A);
    expect(qalBitCrcCombine(&c, 0x2A, 0, (uint64_t)1 << 63) == 0x52C3C6u, "combine over 2^63 bits");

    /* Refusals write nothing. */
    memcpy(&old, &c, sizeof c);
    expect(qalBitCrcInit(&c, 0x1FFFFFFFFull << 1) == crcErrPolyDegree && memcmp(&c, &old, sizeof c) == 0,
           "degree 33 refused");
    expect(qalBitCrcInit(&c, 1) == crcErrPolyDegree, "degree 0 refused");
    expect(qalBitCrcInit(NULL, QAL_GCRC6) == crcErrNullPtr, "null record");
    crc = 77;
    expect(qalBitCrc(&c, NULL, 0, 8, 0, &crc) == crcErrNullPtr && crc == 77, "null buffer");
    expect(qalBitCrc(&c, digits, 0, -1, 0, &crc) == crcErrSize && crc == 77, "negative length");
    expect(qalBitCrc(&c, digits, -1, 8, 0, &crc) == crcErrBitOffset && crc == 77, "negative offset");
    expect(qalBitCrcAttach(&c, block, INT64_MAX - 10, 0, 0) == crcErrSize, "end past int64");
    expect(qalBitCrc(&c, digits, 3, 0, 0x123, &crc) == crcOk && crc == 0x123, "length 0 gives the init");
    expect(strcmp(qalStatusText(crcErrSize), qalStatusText(12345)) != 0, "status text");

    return expect_summary();
}
