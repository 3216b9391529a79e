/* SPDX-License-Identifier: MIT */
/*
 * The core library: the processor-feature gate that the CRC library asks
 * before it runs carry-less multiplication.  Plain C.
 */
#ifndef QALCORE_H
#define QALCORE_H

#include <stdint.h>

/* QALCORE_STATIC: the static library, neither imported nor exported. */
#if defined(QALCORE_STATIC)
#  define QALCORE_API
#elif defined(_WIN32)
#  if defined(QALCORE_BUILDING)
#    define QALCORE_API __declspec(dllexport)
#  else
#    define QALCORE_API __declspec(dllimport)
#  endif
#else
#  define QALCORE_API __attribute__((visibility("default")))
#endif

/* Feature bit of carry-less multiplication (PCLMULQDQ). */
#define QALCORE_FEATURE_CLMUL 0x800u

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero when every feature named in mask is present (so also for a mask
 * of 0, which names none), zero otherwise, also for a mask naming a feature
 * this gate does not know.  The answer is the same on every call for the life
 * of the process. */
QALCORE_API int32_t ownGetFeature(uint32_t mask);

#ifdef __cplusplus
}
#endif

#endif /* QALCORE_H */
