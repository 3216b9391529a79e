/* SPDX-License-Identifier: MIT */
/* The models' header and the library from a strict C99 compiler, linked
 * to the shared library (the DLL on Windows).  Prints "N passed, N failed"
 * and exits 0 only when all passed. */
#include <stdio.h>
#include <string.h>

#include "qalcrc.h"

#include "support/c_expect.h"

int main(void) {
    static const uint8_t digits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    QalCrc c;
    QalCrcParams own;
    const QalCrcParams* table;
    int32_t count = 0, i, checked = 0;
    uint64_t crc = 0, state, a, b;

    expect(sizeof(QalCrc) == 1024 && sizeof(QalCrcParams) == 64, "layout");
    expect(qalCrcInitNamed(&c, "CRC-32C") == crcOk, "CRC-32C by alias");
    expect(qalCrcCompute(&c, digits, 9, &crc) == crcOk && crc == 0xE3069283u, "CRC-32C check value");
    expect(qalCrcInitNamed(&c, "crc-64/xz") == crcOk && qalCrcCompute(&c, digits, 9, &crc) == crcOk &&
               crc == 0x995DC9BBDF1939FAull,
           "CRC-64/XZ check value");

    /* In pieces and combined. */
    state = qalCrcStart(&c);
    expect(qalCrcUpdate(&c, &state, digits, 4) == crcOk && qalCrcUpdate(&c, &state, digits + 4, 5) == crcOk &&
               qalCrcFinish(&c, state) == crc,
           "Start, Update, Update, Finish");
    expect(qalCrcCompute(&c, digits, 4, &a) == crcOk && qalCrcCompute(&c, digits + 4, 5, &b) == crcOk &&
               qalCrcCombine(&c, a, b, 5) == crc,
           "combine");

    /* The whole catalogue: every entry's check value by its name. */
    table = qalCrcCatalogue(&count);
    expect(table != NULL && count > 110, "catalogue");
    for (i = 0; i < count; ++i) {
        if (qalCrcInitNamed(&c, table[i].name) == crcOk && qalCrcCompute(&c, digits, 9, &crc) == crcOk &&
            crc == table[i].check)
            ++checked;
    }
    expect(checked == count, "every catalogue entry's check value");

    /* A caller's model, then the refusals: nothing written. */
    memset(&own, 0, sizeof own);
    own.width = 3, own.poly = 3, own.xorout = 7;
    expect(qalCrcInit(&c, &own) == crcOk && qalCrcCompute(&c, digits, 9, &crc) == crcOk && crc == 4,
           "CRC-3/GSM from parameters");
    own.width = 65;
    expect(qalCrcInit(&c, &own) == crcErrPolyDegree, "width 65");
    own.width = 3, own.init = 8;
    expect(qalCrcInit(&c, &own) == crcErrBadArg, "init beyond the width");
    expect(qalCrcInitNamed(&c, "no such CRC") == crcErrBadArg, "unknown name");
    crc = 7;
    expect(qalCrcCompute(&c, NULL, 1, &crc) == crcErrNullPtr && crc == 7, "null data");
    /* c is still the CRC-3/GSM model: the refused calls wrote nothing. */
    expect(qalCrcCompute(&c, NULL, 0, &crc) == crcOk && crc == 7, "empty message: init ^ xorout");

    return expect_summary();
}
