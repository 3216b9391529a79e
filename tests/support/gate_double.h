/* SPDX-License-Identifier: MIT
 *
 * Control of the core library's test double.  The double has the real core
 * library's name and exports the same ownGetFeature, so a test executable that
 * links it first makes the CRC library use it; these extra functions let a
 * test choose the answer and count the questions.
 */
#ifndef QAL_TEST_GATE_DOUBLE_H
#define QAL_TEST_GATE_DOUBLE_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(QALCORE_BUILDING)
#    define QAL_DOUBLE_API __declspec(dllexport)
#  else
#    define QAL_DOUBLE_API __declspec(dllimport)
#  endif
#else
#  define QAL_DOUBLE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The value ownGetFeature answers from now on (initially 1: open). */
QAL_DOUBLE_API void qalDoubleSetAnswer(int32_t answer);
/* Counting on (the default) or off: off, a question costs about what it
 * costs the real gate, for the benchmarks. */
QAL_DOUBLE_API void qalDoubleSetCounting(int32_t on);
/* Forgets all counted calls. */
QAL_DOUBLE_API void qalDoubleReset(void);
/* Number of calls since the last reset, in total and with exactly this mask. */
QAL_DOUBLE_API int64_t qalDoubleCalls(void);
QAL_DOUBLE_API int64_t qalDoubleCallsWithMask(uint32_t mask);

#ifdef __cplusplus
}
#endif

#endif
