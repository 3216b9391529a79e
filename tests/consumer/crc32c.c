/* SPDX-License-Identifier: MIT */
#include <stdio.h>
#include <qalcrc.h>

int main(void) {
    QalCrc c;
    uint64_t crc = 0;
    /* Short-circuiting keeps the compute from running on a c whose initialisation failed. */
    if (qalCrcInitNamed(&c, "CRC-32C") != crcOk || qalCrcCompute(&c, "123456789", 9, &crc) != crcOk) return 1;
    printf("CRC-32C of \"123456789\": 0x%08llX\n", (unsigned long long)crc);
    /* The comparison gives 0, success, on a match. */
    return crc != 0xE3069283u;
}
