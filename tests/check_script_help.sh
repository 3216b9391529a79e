#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every script of scripts/ that takes --help prints its usage and does
# nothing else: exit status 0 within a few seconds (no build, no install),
# text without the comment marks and without a line of the script's code,
# and the script's own name in it.
set -u
cd "$(dirname "$0")/.."
failed=0 checked=0
for s in $(grep -l -e '-h|--help)' scripts/*); do
  checked=$((checked + 1))
  out=$(timeout 10 "$s" --help 2>&1); rc=$?
  if [ $rc -ne 0 ] || [ -z "$out" ] || grep -q -E '^#|^set -|^cd |SPDX' <<<"$out" || ! grep -q -F "$s" <<<"$out"; then
    echo "FAILED: $s --help: rc=$rc"; echo "$out" | head -5; failed=1
  fi
done
[ $checked -ge 6 ] || { echo "FAILED: only $checked scripts take --help"; failed=1; }
echo "$checked scripts checked"
exit $failed
