/* SPDX-License-Identifier: MIT */
/* A program outside the project, built against an installed qaleh4: the
 * header, the library and the core library it loads must all come from the
 * installed tree.  Exits 0 when the library answers as the package said. */
#include <stdio.h>
#include <string.h>

#include <qaleh4.h>

#ifndef QALEH4_EXPECTED_VERSION
#  error "build with -DQALEH4_EXPECTED_VERSION=\"<the package's version>\""
#endif

int main(void) {
    static const uint8_t digits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const VersionRecord* v = qaleGetLibVersion();
    const size_t n = strlen(QALEH4_EXPECTED_VERSION);
    uint32_t crc = 0;
    const CrcStatus status = qalsCRC24a_8u(digits, 9, &crc);

    printf("consumer: qaleh4 %s, CRC24a(\"123456789\") = 0x%06X\n", v->version, (unsigned)crc);
    if (status != crcOk || crc != 0xCDE703u) {
        printf("consumer: wrong CRC (status %d)\n", (int)status);
        return 1;
    }
    /* The record's version text starts with the package's version. */
    if (strncmp(v->version, QALEH4_EXPECTED_VERSION, n) != 0 || v->version[n] != ' ') {
        printf("consumer: the package says version %s\n", QALEH4_EXPECTED_VERSION);
        return 1;
    }
    return 0;
}
