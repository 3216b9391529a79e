/* SPDX-License-Identifier: MIT */
/*
 * What a side of qal_versus exports (versus_side.cpp, built once against
 * each revision's include/ and linked with that revision's
 * libqaleh4_bench.so): the timed loops of its cases.  The program
 * (versus.cpp) loads each side with its library in a link-map namespace of
 * its own and reaches it through this interface only.
 */
#ifndef QAL_BENCH_VERSUS_H
#define QAL_BENCH_VERSUS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* k calls of a case over the message of `bytes` bytes at src, one after the
 * other, as a caller makes them. */
typedef void (*QalVersusRepeat)(const uint8_t* src, size_t bytes, int64_t k);
/* The CRC one such call computes, so that the two sides can be held to the
 * same results before they are timed. */
typedef uint32_t (*QalVersusCrc)(const uint8_t* src, size_t bytes);

typedef struct QalVersusCase {
    const char* name; /* "qalsCRC24a_1u", "gCRC24A at bit offset 3", ... */
    QalVersusRepeat repeat;
    QalVersusCrc crc;
} QalVersusCase;

/* Makes the records and bit-exact states the cases use, and returns the
 * cases, *count of them; NULL if the library refused one of them. */
const QalVersusCase* qalVersusCases(int* count);

#ifdef __cplusplus
}
#endif

#endif /* QAL_BENCH_VERSUS_H */
