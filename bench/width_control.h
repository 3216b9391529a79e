/* SPDX-License-Identifier: MIT */
/*
 * The benchmark's handle on the folding width, exported by the benchmark's
 * own builds of the libraries and by nothing that ships: qalBench* by
 * libqaleh4_bench.so (the objects of libqaleh4.so and width_control.cpp),
 * qalCrcBench* by libqalcrc_bench.so (the objects of libqalcrc.so and the
 * same unit).  Each library keeps its own width.  Widths are in bytes of
 * one register: 16, 32 or 64.
 */
#ifndef QAL_BENCH_WIDTH_CONTROL_H
#define QAL_BENCH_WIDTH_CONTROL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The width the library chooses by itself on this processor. */
uint32_t qalBenchChosenFoldWidth(void);
/* Run at most `bytes` from now on; never more than the processor allows. */
void qalBenchCapFoldWidth(uint32_t bytes);
/* The width the library runs now. */
uint32_t qalBenchFoldWidth(void);

/* The same three for qalcrc. */
uint32_t qalCrcBenchChosenFoldWidth(void);
void qalCrcBenchCapFoldWidth(uint32_t bytes);
uint32_t qalCrcBenchFoldWidth(void);

#ifdef __cplusplus
}
#endif

#endif /* QAL_BENCH_WIDTH_CONTROL_H */
