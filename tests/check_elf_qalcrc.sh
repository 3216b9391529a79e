#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the shared library of CRC models exports and needs: exactly its
# public functions, no library but at most libc (none of the core library),
# no constructors; a SONAME and RUNPATH $ORIGIN.  Its only writable data is
# its own copy of the word that keeps the width of its folding passes.
set -u
lib=$1
. "$(dirname "$0")/elf_common.sh"

want=$(sorted "qalCrcInit qalCrcInitNamed qalCrcCatalogue qalCrcCompute qalCrcStart qalCrcUpdate qalCrcFinish qalCrcCombine")
check "library exports exactly: $want" '[ "$(exports "$lib")" = "$want" ]'
needed=$(needed "$lib")
check "library needs at most libc (has: $needed)" '[ -z "$(tr " " "\n" <<<"$needed" | grep -v -x -e libc.so.6 -e "")" ]'
check_width_word_only "$lib"
check_loadable "$lib"
exit $fail
