#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The direction of the includes in src/: the frame (the algebra, the register
# traits, the engine) includes nothing of the families; a family includes
# only the frame and itself; a family's wide bodies are included only by its
# own per-width units, and those units by nothing.
set -u
src=${1:-$(dirname "$0")/../src}
fail=0
check() { if [ -n "$2" ]; then echo "FAILED: $1:"; echo "$2"; fail=1; else echo "ok: $1"; fi; }
families=$(cd "$src" && find . -mindepth 1 -maxdepth 1 -type d ! -name frame -printf '%f\n' | sort)
includes() { grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" 2>/dev/null; }

check "src/frame/ includes no family" \
  "$(includes "$src"/frame/* | grep -E "\"($(tr '\n' '|' <<<"$families" | sed 's/|$//'))/")"
for f in $families; do
  others=$(grep -v -x "$f" <<<"$families" | tr '\n' '|' | sed 's/|$//')
  [ -n "$others" ] && check "src/$f/ includes no other family" "$(includes "$src/$f"/* | grep -E "\"($others)/")"
  check "src/$f/bodies.hpp only in src/$f/x*.cpp" \
    "$(includes "$src"/*/* | grep "\"$f/bodies.hpp\"" | grep -v -E "^$src/$f/x[0-9]+\.cpp:")"
done
check "no unit includes a width unit" "$(includes "$src"/*/* | grep -E '"[a-z]+/x[0-9]+\.cpp"')"
exit $fail
