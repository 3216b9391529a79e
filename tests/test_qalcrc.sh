#!/usr/bin/env bash
# qalcrc as a user runs it: known values, every kind of input, and clear
# failures with a non-zero exit status.
set -u
tool=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAILED: $*"; }

# expect_out NAME WANT-REGEX -- ARGS...: exit 0 and stdout matching.
expect_out() {
  local name=$1 want=$2; shift 3
  local out; out=$("$tool" "$@" 2>"$tmp/err"); local rc=$?
  if [ $rc -eq 0 ] && grep -q -E -- "$want" <<<"$out"; then ok; else bad "$name: rc=$rc out='$out' err='$(cat "$tmp/err")'"; fi
}
# expect_fail NAME RC ERR-REGEX -- ARGS...: the given exit status, a message on stderr, no CRC on stdout.
expect_fail() {
  local name=$1 want_rc=$2 want=$3; shift 4
  local out; out=$("$tool" "$@" 2>"$tmp/err" </dev/null); local rc=$?
  if [ $rc -eq "$want_rc" ] && grep -q -E -- "$want" "$tmp/err" && ! grep -q 0x <<<"$out"; then ok
  else bad "$name: rc=$rc out='$out' err='$(cat "$tmp/err")'"; fi
}

printf 123456789 >"$tmp/digits"
expect_out "string, one member" '^CRC24a 0xCDE703  "123456789"$' -- --crc24a --string 123456789
expect_out "hex with blanks, all" '^CRC16 0x9867  CRC24a 0xCDE703  CRC24b 0x23EF52  CRC24c 0xF48279  hex:' -- --hex '31 32 33 34 35 36 37 38 39'
expect_out "file" "^CRC24c 0xF48279  $tmp/digits\$" -- --crc24c "$tmp/digits"
out=$(printf 123456789 | "$tool" --crc16) && [ "$out" = "CRC16 0x9867  (stdin)" ] && ok || bad "stdin: '$out'"
# A large file (several MiB, across the folding paths) agrees with the same bytes given as hex? Too long for
# hex; instead compare against a pipe, which takes the read path rather than the mapped one.
head -c 3000000 /dev/urandom >"$tmp/big"
a=$("$tool" --all "$tmp/big" | sed 's/  [^ ]*$//'); b=$("$tool" --all - <"$tmp/big" | sed 's/  [^ ]*$//')
[ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "mapped and streamed file differ: '$a' '$b'"
"$tool" --help | grep -q 'usage:' && ok || bad "--help"

expect_fail "missing file" 1 'no-such-file: No such file' -- --crc24a "$tmp/no-such-file"
expect_fail "bad hex" 1 'not a hexadecimal digit' -- --hex 12zz
expect_fail "odd hex" 1 'odd number' -- --hex 123
expect_fail "empty input" 1 'empty input' -- --string ''
: >"$tmp/empty"
expect_fail "empty file" 1 'empty input' -- "$tmp/empty"
expect_fail "unknown option" 2 "unknown option '--crc99'" -- --crc99
expect_fail "missing value" 2 'needs a value' -- --hex
# One bad input among good ones: the good ones are printed, the status is 1.
out=$("$tool" --crc24a --string 123456789 "$tmp/no-such-file" 2>/dev/null); rc=$?
[ $rc -eq 1 ] && grep -q CDE703 <<<"$out" && ok || bad "mixed inputs: rc=$rc '$out'"

# Generic CRC: a built-in polynomial, a generated record and the bitwise
# kernel give the catalogue's values; both ways agree on a large file.
expect_out "generic built-in" '^CRC-0x104C11DB7 0x0376E6E7  "123456789"$' -- --poly 0x104C11DB7 --init 0xFFFFFFFF --string 123456789
expect_out "generic record" '^CRC-0x107 0xF4  ' -- --poly 0x107 --string 123456789
expect_out "generic no record" '^CRC-0x18005 0xFEE8  ' -- --poly 0x18005 --no-record --hex 313233343536373839
expect_out "generic beside a member" '^CRC24a 0xCDE703  CRC-0x11021 0x29B1  ' -- --crc24a --poly 0x11021 --init 0xFFFF --string 123456789
expect_out "list" '0x18BB7 +degree 16 +check 0xD0DB ' -- --list
a=$("$tool" --poly 0x1000000AF --init 0x12345678 "$tmp/big"); b=$("$tool" --poly 0x1000000AF --init 0x12345678 --no-record "$tmp/big")
[ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "record and bitwise differ: '$a' '$b'"
expect_fail "generic bad degree" 2 'degree is not 8, 16, 24 or 32' -- --poly 0x180F --string 1
expect_fail "generic bad number" 2 "not a number" -- --poly 0x1g
expect_fail "init without poly" 2 '--init needs --poly' -- --init 1 --string 1

# Bit strings: both check-value rows (CRC and destination bytes), the whole
# bytes of a file equal to the byte CRC, and the mode's usage errors.
expect_out "bits, whole bytes" '^CRC16 0x9867 dst 67 98  CRC24a 0xCDE703 dst 03 E7 CD  CRC24b 0x23EF52 dst 52 EF 23  CRC24c 0xF48279 dst 79 82 F4  hex:' -- --bits 72 --hex 313233343536373839
expect_out "bits, offsets" '^CRC16 0x290F dst E0 21 05  CRC24a 0x3C48E6 dst C0 1C 89 07  CRC24b 0xAAE731 dst 20 E6 5C 15  CRC24c 0x0FAEC8 dst 00 D9 F5 01  hex:' -- --all --bits 69 --src-offset 3 --dst-offset 5 --hex 313233343536373839
a=$("$tool" --crc24b "$tmp/big" | cut -d' ' -f2); b=$("$tool" --crc24b --bits 24000000 "$tmp/big" | cut -d' ' -f2)
[ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "bits over whole bytes differ from bytes: '$a' '$b'"
expect_fail "bits beyond the input" 1 '9 bytes, but --bits 73 needs 10' -- --bits 73 --string 123456789
expect_fail "bits zero" 2 'at least one bit' -- --bits 0 --string 1
expect_fail "offset without bits" 2 'needs --bits' -- --dst-offset 3 --string 1
expect_fail "bits with poly" 2 'not to --poly' -- --bits 8 --poly 0x107 --string 1

# The library's own modes: every value of the check table right, the version
# record as the library reports it.
# The check table is the catalogue's: every row stands in it with its check
# value, and the tally counts three cells per member and two per polynomial of
# the generic CRC.
check=$("$tool" --check); rc=$?
want=0
row='^ *\{"([^"]+)", *[^,]+, *([0-9]+), *[^,]+, *[^,]+, *(0x[0-9A-F]+), *([a-zA-Z0-9_]+),'
while IFS= read -r line; do
  [[ $line =~ $row ]] || continue
  name=${BASH_REMATCH[1]} width=${BASH_REMATCH[2]} value=$(printf '0x%0*X' $(((BASH_REMATCH[2] + 3) / 4)) "${BASH_REMATCH[3]}")
  [ "${BASH_REMATCH[4]}" = nullptr ] || want=$((want + 3))
  case $width in 8|16|24|32) want=$((want + 2)) ;; esac
  grep -F -- "$name" <<<"$check" | grep -q -F "$value ok" && ok || bad "--check: no '$value ok' for $name"
done <"$(dirname "$0")/../catalogue/catalogue.hpp"
[ $rc -eq 0 ] && [ "$want" -gt 0 ] && grep -q -x "all $want checks passed" <<<"$check" && ! grep -q FAILED <<<"$check" && ok \
  || bad "--check: rc=$rc, want 'all $want checks passed': $(tail -1 <<<"$check")"
expect_out "version" '^qaleh4 2022\.1\.0 \(r0xc8d62893\)$' -- --version
expect_out "version record" '^  target +h4$' -- --version
# Every example in --help that shows its output prints exactly that.
examples=0
while IFS=$'\t' read -r args want; do
  examples=$((examples + 1))
  got=$(eval "\"\$tool\" $args" 2>&1)
  [ "$got" = "$want" ] && ok || bad "--help example '$args': got '$got', shows '$want'"
done < <("$tool" --help | awk -v p="  $(basename "$tool") " '
  /^Examples/ { on = 1; next }
  on && index($0, p) == 1 { args = substr($0, length(p) + 1); next }
  on && /^      / { print args "\t" substr($0, 7) }')
[ "$examples" -ge 3 ] || bad "--help shows $examples examples with their output"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
