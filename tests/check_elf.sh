#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the two shared libraries export and need: the CRC library exports
# exactly its public functions, needs only the core library (and at most
# libc), and has no constructors; both carry a SONAME and RUNPATH $ORIGIN.
# The CRC library's only writable data is the word that keeps the width of
# its folding passes, and only its wide units use wider instructions.
set -u
lib=$1 core=$2
. "$(dirname "$0")/elf_common.sh"

expected="qaleGetLibVersion qalsCRC16_8u qalsCRC24a_8u qalsCRC24b_8u qalsCRC24c_8u qalsCRC16_1u qalsCRC24a_1u qalsCRC24b_1u qalsCRC24c_1u qalsCRC_8u qalsGenCRCOptPoly_8u"
want=$(sorted "$expected")

check "library exports exactly: $want" '[ "$(exports "$lib")" = "$want" ]'
check "core library exports exactly ownGetFeature" '[ "$(exports "$core")" = "ownGetFeature" ]'
needed=$(needed "$lib")
check "library needs only the core library and libc (has: $needed)" \
  '[ -z "$(tr " " "\n" <<<"$needed" | grep -v -x -e libqalcore.so.1 -e libc.so.6 -e "")" ]'
check "library needs the core library" 'grep -q libqalcore.so.1 <<<"$needed"'
check_width_word_only "$lib"

# Instructions beyond the AVX2 generation only in the units of the wide
# passes: EVEX-encoded ones (first opcode byte 0x62 in 64-bit code) only in
# the 512-bit units, VPCLMULQDQ on 256- or 512-bit registers only in the
# wide units.  Functions are named by objdump's headers; the wide units'
# code sits in the namespaces isa_w256 and isa_w512 or is a family's
# instance for the width, a template over qal::cpu::FoldWidth 32 or 64.
code=$(objdump -d -C "$lib")
# Per instruction: the function it is in, then its first bytes.
first_bytes() { awk '/>:$/ {fn = $0; next} { if (split($0, f, "\t") >= 3) { b = f[2]; sub(/^ +/, "", b); print fn "\t" b } }' <<<"$code"; }
evex() { first_bytes | awk -F '\t' '$2 ~ /^(67 )?62 / {print $1}' | sort -u; }
evex_outside=$(evex | grep -v -E 'isa_w512|FoldWidth\)64[,>]' | head -3)
check "EVEX instructions only in the 512-bit units${evex_outside:+ (also in: $evex_outside)}" '[ -z "$evex_outside" ]'
check "the 512-bit units have EVEX instructions (the check above sees them)" '[ -n "$(evex)" ]'
wide_clmul_outside=$(awk '/>:$/ {fn = $0; next} /vpclmul.*%[yz]mm/ && fn !~ /isa_w256|isa_w512|FoldWidth\)(32|64)[,>]/ {print fn}' <<<"$code" | sort -u | head -3)
check "VPCLMULQDQ on wide registers only in the wide units${wide_clmul_outside:+ (also in: $wide_clmul_outside)}" \
  '[ -z "$wide_clmul_outside" ]'
check "the 256-bit units use VPCLMULQDQ on 256-bit registers" 'grep -q "vpclmul.*%ymm" <<<"$code"'

for f in "$lib" "$core"; do check_loadable "$f"; done
exit $fail
