#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the two shared libraries export and need: the CRC library exports
# exactly its public functions, needs only the core library (and at most
# libc), and has no constructors; both carry a SONAME and RUNPATH $ORIGIN.
set -u
lib=$1 core=$2
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; else echo "ok: $1"; fi; }

expected="qaleGetLibVersion qalsCRC16_8u qalsCRC24a_8u qalsCRC24b_8u qalsCRC24c_8u qalsCRC16_1u qalsCRC24a_1u qalsCRC24b_1u qalsCRC24c_1u qalsCRC_8u qalsGenCRCOptPoly_8u"
exports() { readelf -W --dyn-syms "$1" | awk 'NR > 3 && $7 != "UND" && $5 != "LOCAL" {print $8}' | sed 's/@.*//' | sort | tr '\n' ' ' | sed 's/ $//'; }
want=$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ' | sed 's/ $//')

check "library exports exactly: $want" '[ "$(exports "$lib")" = "$want" ]'
check "core library exports exactly ownGetFeature" '[ "$(exports "$core")" = "ownGetFeature" ]'
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
check "library needs only the core library and libc (has: $needed)" \
  '[ -z "$(tr " " "\n" <<<"$needed" | grep -v -x -e libqalcore.so.1 -e libc.so.6 -e "")" ]'
check "library needs the core library" 'grep -q libqalcore.so.1 <<<"$needed"'
for f in "$lib" "$core"; do
  n=$(basename "$f")
  check "$n has no constructors or destructors" '! readelf -d "$f" | grep -q -E "\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)"'
  check "$n has a SONAME" 'readelf -d "$f" | grep -q "(SONAME)"'
  check "$n has RUNPATH \$ORIGIN" 'readelf -d "$f" | grep -q "(RUNPATH).*\[\$ORIGIN\]"'
  check "$n has no TLS" '! readelf -l -W "$f" | grep -q " TLS "'
done
exit $fail
