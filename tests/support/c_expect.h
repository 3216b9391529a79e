/* SPDX-License-Identifier: MIT
 *
 * The checks of the C tests: expect() counts and names each failure, and
 * expect_summary() prints "N passed, N failed" and gives the exit status (0
 * only when all passed).  One copy per test program: static, header-only. */
#ifndef QAL_TEST_C_EXPECT_H
#define QAL_TEST_C_EXPECT_H

#include <stdio.h>

static int expect_passed, expect_failed;

static void expect(int ok, const char* what) {
    if (ok) {
        ++expect_passed;
    } else {
        ++expect_failed;
        printf("FAILED: %s\n", what);
    }
}

static int expect_summary(void) {
    printf("%d passed, %d failed\n", expect_passed, expect_failed);
    return expect_failed == 0 ? 0 : 1;
}

#endif
