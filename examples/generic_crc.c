/* SPDX-License-Identifier: MIT */
/* A CRC of a polynomial of one's own choice: the record of folding constants
 * is built once, then used for every message.
 *
 * The CRC here is CRC-32/AIXM (polynomial 0x1814141AB with its x^32 term,
 * initial value 0, nothing reflected, no final xor).  Any polynomial of
 * degree 8, 16, 24 or 32 is used the same way.
 *
 * Build: cc generic_crc.c $(pkg-config --cflags --libs qaleh4)
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qaleh4.h>

#define POLY 0x1814141ABll
#define INIT 0u

static void fail(const char* what, CrcStatus status) {
    fprintf(stderr, "%s failed with status %d\n", what, (int)status);
    exit(1);
}

int main(void) {
    static uint8_t block[4096];
    const char* texts[] = {"123456789", "The quick brown fox jumps over the lazy dog"};
    CRCOptPoly record; /* the caller's: 96 bytes, on the stack or anywhere */
    CrcStatus status;
    uint32_t crc;
    size_t i;

    /* Once per polynomial. */
    status = qalsGenCRCOptPoly_8u(POLY, &record);
    if (status != crcOk) fail("qalsGenCRCOptPoly_8u", status);

    /* Then for every message. */
    for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        status = qalsCRC_8u((const uint8_t*)texts[i], (int32_t)strlen(texts[i]), POLY, &record, INIT, &crc);
        if (status != crcOk) fail("qalsCRC_8u", status);
        printf("0x%08X  \"%s\"\n", (unsigned)crc, texts[i]);
    }
    for (i = 0; i < sizeof block; ++i) block[i] = (uint8_t)(i * 7 + 1);
    status = qalsCRC_8u(block, (int32_t)sizeof block, POLY, &record, INIT, &crc);
    if (status != crcOk) fail("qalsCRC_8u", status);
    printf("0x%08X  %u-byte block\n", (unsigned)crc, (unsigned)sizeof block);

    /* Without a record the CRC is the same, computed bit by bit, and the call
     * says so with a warning, which is no error. */
    status = qalsCRC_8u(block, (int32_t)sizeof block, POLY, NULL, INIT, &crc);
    if (status != crcWarnNoOptPoly) fail("qalsCRC_8u without a record", status);
    printf("0x%08X  the same block without a record (status %d, crcWarnNoOptPoly)\n", (unsigned)crc, (int)status);
    return 0;
}
