#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# qalcrc as a user runs it: known values, every kind of input read as a
# stream, clear failures with a non-zero exit status, the processor check and
# the manual.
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
printf 123456789 >"$tmp/digits"
expect_out "string, one member" '^CRC24a 0xCDE703  "123456789"$' -- --crc24a --string 123456789
expect_out "hex with blanks, all" '^CRC16 0x9867  CRC24a 0xCDE703  CRC24b 0x23EF52  CRC24c 0xF48279  hex:' -- --hex '31 32 33 34 35 36 37 38 39'
expect_out "file" "^CRC24c 0xF48279  $tmp/digits\$" -- --crc24c "$tmp/digits"
out=$(printf 123456789 | "$tool" --crc16) && [ "$out" = "CRC16 0x9867  (stdin)" ] && ok || bad "stdin: '$out'"
# A file and the same bytes through a pipe, which delivers them in pieces of
# its own size.
head -c 3000000 /dev/urandom >"$tmp/big"
a=$("$tool" --all "$tmp/big" | sed 's/  [^ ]*$//'); b=$(cat "$tmp/big" | "$tool" --all - | sed 's/  [^ ]*$//')
[ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "file and pipe differ: '$a' '$b'"
"$tool" --help | grep -q 'usage:' && ok || bad "--help"

# GF(2) arithmetic for the expected CRCs below: R = a*b mod p, p of degree d;
# R = x^e mod p.  A CRC from init I over n bytes is I*x^(8n) + (its CRC from
# init 0), both mod p.
gf_mul() {
  local a=$1 b=$2 p=$3 d=$4 r=0
  while ((b)); do ((b & 1)) && ((r ^= a)); ((b >>= 1, a <<= 1)); ((a >> d & 1)) && ((a ^= p)); done
  R=$r
}
gf_xpow() {
  local e=$1 p=$2 d=$3 base=2 acc=1
  while ((e)); do
    if ((e & 1)); then gf_mul $acc $base $p $d; acc=$R; fi
    gf_mul $base $base $p $d; base=$R; ((e >>= 1))
  done
  R=$acc
}
crc_fields() { grep -o -E 'CRC[^ ]* 0x[0-9A-F]+'; }

# Inputs are read in chunks of 256 KiB; a CRC continued from chunk to chunk is
# the CRC of one call.  Every member over a piece that ends before, on and
# after chunk boundaries equals its bit-stream function over all the piece's
# bits in one call, and the generic CRC from a non-zero init (CRC24a's
# polynomial) equals that plus init*x^(8n).
chunk=262144
head -c $((3 * chunk + 5)) /dev/urandom >"$tmp/chunks"
for n in 1 $((chunk - 1)) $chunk $((chunk + 1)) $((2 * chunk + 17)) $((3 * chunk + 5)); do
  head -c $n "$tmp/chunks" >"$tmp/piece"
  stream=$("$tool" --all "$tmp/piece" | crc_fields)
  whole=$("$tool" --all --bits $((8 * n)) "$tmp/piece" | crc_fields)
  [ "$(wc -l <<<"$stream")" -eq 4 ] && [ "$stream" = "$whole" ] && ok || bad "$n bytes: chunked '$stream', one call '$whole'"
  gf_xpow $((8 * n)) 0x1864CFB 24; gf_mul $R 0xABCDEF 0x1864CFB 24
  want=$(printf 'CRC-0x1864CFB 0x%06X' $((R ^ $(grep CRC24a <<<"$whole" | cut -d' ' -f2))))
  got=$("$tool" --poly 0x1864CFB --init 0xABCDEF "$tmp/piece" | crc_fields)
  [ "$got" = "$want" ] && ok || bad "$n bytes, generic from init 0xABCDEF: '$got', want '$want'"
done

# More than 2 GiB (a sparse file: 2^31 zero bytes, then "123456789"): zeros
# in front leave a CRC from init 0 as it is, and add init*x^(8n) to another.
truncate -s $((1 << 31)) "$tmp/huge" && printf 123456789 >>"$tmp/huge"
gf_xpow $((8 * ((1 << 31) + 9))) 0x1864CFB 24; gf_mul $R 0xABCDEF 0x1864CFB 24
want=$(printf 'CRC24a 0xCDE703  CRC-0x1864CFB 0x%06X  %s' $((R ^ 0xCDE703)) "$tmp/huge")
got=$("$tool" --crc24a --poly 0x1864CFB --init 0xABCDEF "$tmp/huge" 2>&1)
[ "$got" = "$want" ] && ok || bad "over 2 GiB: '$got', want '$want'"
rm -f "$tmp/huge"

# A file that shrinks while it is read is read to where its end is then.
truncate -s 4G "$tmp/shrinks"
"$tool" --crc16 "$tmp/shrinks" >"$tmp/out" 2>&1 & pid=$!
sleep 0.3; truncate -s 1000 "$tmp/shrinks"; wait $pid; rc=$?
[ $rc -eq 0 ] && grep -q -x -E "CRC16 0x[0-9A-F]{4}  $tmp/shrinks" "$tmp/out" && ok || bad "shrinking file: rc=$rc '$(cat "$tmp/out")'"
rm -f "$tmp/shrinks"

# A file that cannot be mapped reads as cat reads it.
online=/sys/devices/system/cpu/online
if [ -r $online ]; then
  a=$("$tool" $online | crc_fields); b=$(cat $online | "$tool" | crc_fields)
  [ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "$online: '$a', through cat '$b'"
fi

# /dev/zero runs until it is stopped, in the memory it had after half a
# second, and with standard error not a terminal it writes no progress line.
# The tool reads gigabytes in the 1.5 s between the two looks, so an input
# held in memory would show as gigabytes; up to 1 MiB of growth is allowed
# for what a sanitizer build's runtime touches late on a busy machine.
"$tool" /dev/zero 2>"$tmp/err" & pid=$!
sleep 0.5; hwm0=$(awk '/VmHWM/ { print $2 }' /proc/$pid/status)
sleep 1.5; hwm1=$(awk '/VmHWM/ { print $2 }' /proc/$pid/status)
kill $pid; wait $pid 2>/dev/null
[ -n "$hwm0" ] && [ -n "$hwm1" ] && [ $((hwm1 - hwm0)) -lt 1024 ] && [ ! -s "$tmp/err" ] && ok \
  || bad "/dev/zero: peak memory $hwm0 kB then $hwm1 kB, stderr '$(cat "$tmp/err")'"
# On a terminal the progress line comes after about a second, not with --quiet.
if command -v script >/dev/null; then
  line=$(script -qc "timeout 1.8 '$tool' /dev/zero" /dev/null | tr '\r' '\n')
  grep -q -E '^qalcrc: /dev/zero: [0-9.]+ [KMGTP]iB, [0-9.]+ [KMGTP]iB/s' <<<"$line" && ok || bad "no progress line on a terminal: '$line'"
  line=$(script -qc "timeout 1.8 '$tool' --quiet /dev/zero" /dev/null)
  [ -z "$line" ] && ok || bad "--quiet still shows '$line'"
  # A regular file's line also shows its size, the share read and the time
  # left (a sparse file, read for 1.8 s of the minutes it would take).
  truncate -s 256G "$tmp/sparse"
  line=$(script -qc "timeout 1.8 '$tool' '$tmp/sparse'" /dev/null | tr '\r' '\n')
  grep -q -E "^qalcrc: $tmp/sparse: [0-9.]+ [KMGT]iB of 256\.0 GiB \([0-9]+%\), [0-9.]+ [KMGTP]iB/s, ([0-9]+ s|[0-9]+ min [0-9]{2} s|[0-9]+ h [0-9]{2} min) left" <<<"$line" \
    && ok || bad "no share and time left for a regular file: '$line'"
  rm -f "$tmp/sparse"
else
  echo "SKIPPED: the progress line on a terminal (no 'script' to make one)"
fi

# The edges of the input and the failures, one case a row: the exit status,
# the message on stderr (a regex naming the input and the reason; empty: no
# message at all) and standard output, where the good input given beside a
# bad one still gets its line (lines joined by ';'; empty for none).  Every
# case must end within 20 s.  The commands run in bash with $T the tool, $d
# the folder holding "digits" (123456789) and "empty", and standard input
# empty.
: >"$tmp/empty"
G='--crc24a --string 123456789' good='CRC24a 0xCDE703  "123456789"'
rest=$("$tool" --crc24a --string 456789 | cut -d' ' -f2)
run_case() {
  local want_rc=$1 err=$2 want_out=$3 cmd=$4 out rc
  out=$(T=$tool d=$tmp timeout 20 bash -o pipefail -c "$cmd" 2>"$tmp/err" </dev/null); rc=$?
  out=${out//$'\n'/;}
  if [ $rc -eq "$want_rc" ] && { if [ -z "$err" ]; then [ ! -s "$tmp/err" ]; else grep -q -E -- "$err" "$tmp/err"; fi; } &&
     [[ $out =~ ^($want_out)$ ]]; then ok
  else bad "case '$cmd': rc=$rc (want $want_rc) out='$out' err='$(cat "$tmp/err")'"; fi
}
while IFS='|' read -r want_rc err want_out cmd; do
  [ -n "$want_rc" ] && run_case "$want_rc" "$err" "$want_out" "$cmd"
done <<EOF
1|/no-such-file: No such file or directory|$good|\$T \$d/no-such-file $G
1|$tmp: Is a directory|$good|\$T \$d $G
1|hex:12zz: not a hexadecimal digit|$good|\$T --hex 12zz $G
1|hex:123: odd number of hexadecimal digits|$good|\$T --hex 123 $G
1|hex:1 2: a byte is split by a blank|$good|\$T --hex '1 2' $G
0||CRC16 0x0000  CRC24a 0x000000  CRC24b 0x000000  CRC24c 0x000000  ""|\$T --string ''
0||CRC24c 0x000000  CRC-0x107 0xFF  $tmp/empty|\$T --crc24c --poly 0x107 --init 0xFFFFFFFF \$d/empty
0||CRC-0x104C11DB7 0xFFFFFFFF  hex:|\$T --poly 0x104C11DB7 --init 0xFFFFFFFF --no-record --hex ''
0||CRC24a $rest  \(stdin\);CRC24a 0x000000  \(stdin\);$good|{ dd bs=1 count=3 of=/dev/null 2>/dev/null; \$T - - $G; } <\$d/digits
1|"": 0 bytes, but --bits 8 needs 1|CRC24a 0x4FD39B dst 9B D3 4F  "1"|\$T --crc24a --bits 8 --string '' --string 1
0||gCRC6 0x3F  "x"|\$T --gcrc6 --init 0xFFFFFFFF --bit-len 0 --string x
0||gCRC24A 0xFFFFFF  gCRC24B 0xFFFFFF  gCRC24C 0xFFFFFF  gCRC16 0xFFFF  gCRC6 0x3F  gCRC11 0x7FF  gCRC8 0xFF  gCRC-0x3 0x1  $tmp/empty|\$T --gcrc24a --gcrc24b --gcrc24c --gcrc16 --gcrc6 --gcrc11 --gcrc8 --bit-poly 3 --init 0xFFFFFFFF \$d/empty
0||gCRC11 0x678  gCRC-0x1B2B117 0x345678  "123456789"|\$T --gcrc11 --bit-poly 0x1B2B117 --init 0x12345678 --bit-offset 72 --string 123456789
0||gCRC6 0x3F at byte 0: FC  "x"|\$T --gcrc6 --init 0xFFFFFFFF --bit-len 0 --attach --string x
0||gCRC8 0xAB at byte 0: 0A BF  hex:00FF|\$T --gcrc8 --init 0x1AB --bit-offset 4 --bit-len 0 --attach --hex 00FF
0||gCRC6 0x3F ok  hex:FC|\$T --gcrc6 --init 0xFFFFFFFF --bit-len 0 --verify --hex FC
1|"123456789": 9 bytes, but --bits 73 needs 10|CRC24a 0x[0-9A-F]{6} dst [0-9A-F ]+  "1234567890"|\$T --crc24a --bits 73 --string 123456789 --string 1234567890
1|write error: No space left on device||\$T $G >/dev/full
1|write error: No space left on device||\$T --check >/dev/full
1|write error: No space left on device||\$T --help >/dev/full
1|write error: Broken pipe||{ sleep 0.3; \$T $G; } | true
2|unknown option '--crc99'||\$T --crc99 $G
2|--hex needs a value||\$T --hex
2|--poly '0x1g': not a number .*must be a polynomial of degree 8, 16, 24 or 32||\$T --poly 0x1g $G
2|--poly 0x180F: polynomial degree 12 is not 8, 16, 24 or 32||\$T --poly 0x180F $G
2|--poly 0x0: polynomial degree -1 is not 8, 16, 24 or 32||\$T --poly 0 $G
2|--bits '-5': must be 1 to 2147483647 \(2\^31 - 1\)||\$T --bits -5 $G
2|--bits '0': must be 1 to 2147483647||\$T --bits 0 $G
2|--bits '2147483648': must be 1 to 2147483647||\$T --bits 2147483648 $G
2|--src-offset '8': must be 0 to 7||\$T --bits 8 --src-offset 8 $G
2|--dst-offset '-1': must be 0 to 7||\$T --bits 8 --dst-offset -1 $G
2|--init '0x100000000': must be 0 to 0xFFFFFFFF||\$T --poly 0x107 --init 0x100000000 $G
2|--bit-offset '9223372036854775807': must be 0 to 1152921504606846975 \(2\^60 - 1\)||\$T --gcrc6 --bit-offset 9223372036854775807 --string 1
2|--bit-len '1152921504606846976': must be 0 to 1152921504606846975||\$T --gcrc6 --bit-len 1152921504606846976 --string 1
2|--bit-poly '1': must be a polynomial of degree 1 to 32||\$T --bit-poly 1 --string 1
2|--bit-poly '0x200000000': must be a polynomial of degree 1 to 32||\$T --bit-poly 0x200000000 --string 1
2|--src-offset needs --bits||\$T --src-offset 0 $G
2|--dst-offset needs --bits||\$T --dst-offset 3 $G
2|--bit-offset needs --gcrc\* or --bit-poly||\$T --bit-offset 0 --string 123456789
2|--bit-len needs --gcrc\* or --bit-poly||\$T --bit-len 0 $G
2|--verify needs --gcrc\* or --bit-poly||\$T --verify $G
2|--attach needs --gcrc\* or --bit-poly||\$T --attach $G
2|--init needs --poly||\$T --init 0 $G
2|--no-record needs --poly||\$T --no-record $G
2|not to --poly||\$T --bits 8 --poly 0x107 $G
2|--version takes no other argument||\$T --version extra
2|--check takes no other argument||\$T --check --crc16
2|--list takes no other argument||\$T x --list
2|--help takes no other argument||\$T --help me
1|"12": the block \(bits 0 to 19\) ends past the input's 16 bits|gCRC6 0x0C  "123"|\$T --gcrc6 --bit-len 20 --string 12 --string 123
1|hex:3132333435: the block and its parity bits \(bits 0 to 67\) end past the input's 40 bits||\$T --gcrc24c --verify --bit-len 44 --hex 3132333435
1|"123456789": --bit-offset 80 is past the input's 72 bits||\$T --gcrc24a --bit-offset 80 --string 123456789
1|"123456789": --bit-offset 80 is past the input's 72 bits||\$T --gcrc24a --bit-offset 80 --bit-len 0 --verify --string 123456789
1|"": the input's 0 bits leave no room for 24 parity bits after bit 0||\$T --gcrc24a --verify --string ''
1|hex:313233343534988C50: gCRC24C: the parity bits after bit 44 are not the CRC|gCRC24C 0x4988C4 MISMATCH  hex:313233343534988C50|\$T --gcrc24c --verify --bit-len 44 --hex 313233343534988C50
2|--gcrc\*/--bit-poly do not go with members||\$T --crc16 --gcrc6 --string 1
2|--verify or --attach, not both||\$T --gcrc6 --verify --attach --string 1
2|--verify checks one generator|| \$T --gcrc6 --gcrc8 --verify --string 1
EOF

# Generic CRC: a built-in polynomial, a generated record and the bitwise
# kernel give the catalogue's values; both ways agree on a large file.
expect_out "generic built-in" '^CRC-0x104C11DB7 0x0376E6E7  "123456789"$' -- --poly 0x104C11DB7 --init 0xFFFFFFFF --string 123456789
expect_out "generic record" '^CRC-0x107 0xF4  ' -- --poly 0x107 --string 123456789
expect_out "generic no record" '^CRC-0x18005 0xFEE8  ' -- --poly 0x18005 --no-record --hex 313233343536373839
expect_out "generic beside a member" '^CRC24a 0xCDE703  CRC-0x11021 0x29B1  ' -- --crc24a --poly 0x11021 --init 0xFFFF --string 123456789
expect_out "list" '0x18BB7 +degree 16 +check 0xD0DB ' -- --list
a=$("$tool" --poly 0x1000000AF --init 0x12345678 "$tmp/big"); b=$("$tool" --poly 0x1000000AF --init 0x12345678 --no-record "$tmp/big")
[ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "record and bitwise differ: '$a' '$b'"

# Bit strings: both check-value rows (CRC and destination bytes), the whole
# bytes of a file equal to the byte CRC, and the mode's usage errors.
expect_out "bits, whole bytes" '^CRC16 0x9867 dst 67 98  CRC24a 0xCDE703 dst 03 E7 CD  CRC24b 0x23EF52 dst 52 EF 23  CRC24c 0xF48279 dst 79 82 F4  hex:' -- --bits 72 --hex 313233343536373839
expect_out "bits, offsets" '^CRC16 0x290F dst E0 21 05  CRC24a 0x3C48E6 dst C0 1C 89 07  CRC24b 0xAAE731 dst 20 E6 5C 15  CRC24c 0x0FAEC8 dst 00 D9 F5 01  hex:' -- --all --bits 69 --src-offset 3 --dst-offset 5 --hex 313233343536373839
a=$("$tool" --crc24b "$tmp/big" | cut -d' ' -f2); b=$("$tool" --crc24b --bits 24000000 "$tmp/big" | cut -d' ' -f2)
[ -n "$a" ] && [ "$a" = "$b" ] && ok || bad "bits over whole bytes differ from bytes: '$a' '$b'"

# The library's own modes: every value of the check table right, the version
# record as the library reports it.
# The check table is the catalogue's: every row stands in it with its check
# value (its model's), and the tally counts three cells per member, two per polynomial of
# the generic CRC and two per generator of the bit-exact face.
check=$("$tool" --check); rc=$?
want=0
# A row names its model (itself, or the model of its third argument, without
# its final xor where it says so); the width and check value are the
# model's, from the table of models (a name there, or an alias of one).
models=$(dirname "$0")/../catalogue/qalcrc_models.hpp
model_values() {  # NAME [without_xorout] -> "WIDTH CHECK"
  local name=$1 line
  line=$(grep -F "{\"$name\", \"" "$models" | sed -n 's/.*, "\(.*\)"},$/\1/p')
  [ -n "$line" ] && name=$line
  line=$(grep -F ", \"$name\"}," "$models" | grep -E '^ *\{ *[0-9]+,' | head -1)
  [[ $line =~ ^\ *\{\ *([0-9]+),\ *[01],\ *[01],\ *[^,]+,\ *[^,]+,\ *([^,]+),\ *([^,]+), ]] || return 1
  local check=$((BASH_REMATCH[3]))
  [ "${2:-}" = without_xorout ] && check=$((check ^ BASH_REMATCH[2]))
  echo "${BASH_REMATCH[1]} $check"
}
full='^ *row\("([^"]+)", *(nullptr|"[a-z0-9]+"), *(without_xorout\()?model\("([^"]+)"\)\)?, *([a-zA-Z0-9_]+),.*, *(nullptr|"[a-z0-9]+")\),$'
short='^ *row\("([^"]+)"(, *-?[0-9]+)?(, *"([a-z0-9]+)")?\),$'
while IFS= read -r line; do
  if [[ $line =~ $full ]]; then
    name=${BASH_REMATCH[1]} fn=${BASH_REMATCH[5]} gcrc=${BASH_REMATCH[6]//\"/}
    values=$(model_values "${BASH_REMATCH[4]}" ${BASH_REMATCH[3]:+without_xorout}) || { bad "no model ${BASH_REMATCH[4]}"; continue; }
  elif [[ $line =~ $short ]]; then
    name=${BASH_REMATCH[1]} fn=nullptr gcrc=${BASH_REMATCH[4]:-nullptr}
    values=$(model_values "$name") || { bad "no model $name"; continue; }
  else
    continue
  fi
  read -r width value <<<"$values"
  value=$(printf '0x%0*X' $(((width + 3) / 4)) "$value")
  [ "$fn" = nullptr ] || want=$((want + 3))
  case $width in 8|16|24|32) want=$((want + 2)) ;; esac
  if [ "$gcrc" != nullptr ]; then
    want=$((want + 2))
    grep -E -- "--$gcrc\$" <<<"$check" | grep -q -E "^[^ ]+ +[^ ]+ +$value ok +$value ok " && ok || bad "--check: --$gcrc not $value"
  fi
  case $width in 8|16|24|32) grep -F -- "$name" <<<"$check" | grep -q -F "$value ok" && ok || bad "--check: no '$value ok' for $name" ;; esac
done <"$(dirname "$0")/../catalogue/catalogue.hpp"
# Every model of the table of models (read here from the table itself, each
# row "WIDTH REFIN REFOUT POLY INIT XOROUT CHECK NAME") has its row in the
# check table, its check value right in one call and in pieces: two cells.
model_rows=$(sed -n -E 's/^ *\{ *([0-9]+), *([01]), *([01]), *(0x[0-9A-F]+), *(0x[0-9A-F]+), *(0x[0-9A-F]+), *(0x[0-9A-F]+), *0x[0-9A-F]+, *"([^"]+)"\},$/\1 \2 \3 \4 \5 \6 \7 \8/p' "$models")
[ "$(wc -l <<<"$model_rows")" -ge 100 ] && ok || bad "the table of models: $(wc -l <<<"$model_rows") rows read"
while read -r width refin refout poly init xorout value name; do
  want=$((want + 2))
  value=$(printf '0x%0*X' $(((width + 3) / 4)) "$value")
  grep -q -E "^$(sed 's/[][\\/.*^$+?(){}|]/\\&/g' <<<"$name") +$width +$value ok +$value ok$" <<<"$check" && ok || bad "--check: model $name not '$value ok' twice"
done <<<"$model_rows"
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

# CRC models (--model).  The whole table of models (its rows as the check
# table above reads them): every model by its name, every alias in lower
# case, and every model in the notation of its parameters give its check
# value over "123456789", each kind in one run of many --model options,
# printed as the catalogue spells the name, a model's notation in the one
# form qalcrc prints.
by_name=() by_alias=() by_spec=() want_name="" want_alias="" want_spec=""
while read -r width refin refout poly init xorout value name; do
  d=$(((width + 3) / 4)) value=$(printf '0x%0*X' $(((width + 3) / 4)) "$value")
  by_name+=(--model "$name") want_name+="$name $value  "
  by_spec+=(--model "$(printf 'width=%d poly=%s init=%s refin=%s refout=%s xorout=%s check=%s' "$width" "$poly" "$init" \
                       "$([ "$refin" = 1 ] && echo true || echo false)" "$refout" "$xorout" "$value")")
  want_spec+=$(printf 'width=%d,poly=0x%0*X,init=0x%0*X,refin=%d,refout=%d,xorout=0x%0*X %s  ' "$width" $d "$poly" $d "$init" \
                 "$refin" "$refout" $d "$xorout" "$value")
  while IFS= read -r alias; do
    by_alias+=(--model "${alias,,}") want_alias+="$alias $value  "
  done < <(grep -F ", \"$name\"}," "$models" | sed -n -E 's/^ *\{"([^"]+)", "[^"]+"\},$/\1/p')
done <<<"$model_rows"
for kind in name alias spec; do
  eval "args=(\"\${by_$kind[@]}\")"; eval "want=\$want_$kind"
  got=$("$tool" "${args[@]}" --string 123456789 2>&1)
  [ ${#args[@]} -ge 100 ] && [ "$got" = "$want\"123456789\"" ] && ok || bad "every model by its $kind: got '$got'"
done
# Several models and a member over one pass of a pipe (a second read would
# find it empty) give what each gives alone over the file; CRC-32 over
# pieces across the chunk boundaries is what gzip stores in its trailer.
three=(--model CRC-32C --model CRC-64/XZ --model width=5,poly=0x15,refin=1,refout=1)
b=$(for m in --crc24a "--model CRC-32C" "--model CRC-64/XZ" "--model width=5,poly=0x15,refin=1,refout=1"; do
      "$tool" $m "$tmp/big" | sed 's/  [^ ]*$//'; done)
[ "$(wc -l <<<"$b")" = 4 ] && [ "$(cat "$tmp/big" | "$tool" --crc24a "${three[@]}" | sed 's/  (stdin)$//')" = "$(tr '\n' '\t' <<<"$b" | sed 's/\t$//; s/\t/  /g')" ] \
  && ok || bad "models over one pipe differ from each alone: '$b'"
if command -v gzip >/dev/null; then
  for n in 1 $((chunk - 1)) $chunk $((chunk + 1)) $((3 * chunk + 5)); do
    head -c $n "$tmp/chunks" >"$tmp/piece"
    want=$(printf 'CRC-32 0x%08X' $((0x$(gzip -1 -c "$tmp/piece" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' '))))
    got=$("$tool" --model CRC-32 "$tmp/piece" | sed 's/  [^ ]*$//')
    [ "$got" = "$want" ] && ok || bad "$n bytes: '$got', gzip's trailer '$want'"
  done
else
  echo "SKIPPED: CRC-32 against gzip's trailer (no gzip)"
fi
expect_out "list-models" '^CRC-32/ISCSI +32 +0x1EDC6F41 +0xFFFFFFFF +1 +1 +0xFFFFFFFF +0xE3069283 +CRC-32/BASE91-C, CRC-32/CASTAGNOLI, CRC-32/INTERLAKEN, CRC-32C, CRC-32/NVME$' -- --list-models
[ "$("$tool" --list-models | grep -c -E '^[^ ]+ +[0-9]+ +0x')" = "$(wc -l <<<"$model_rows")" ] && ok || bad "--list-models: not a line per model"
# The errors of --model: the closest names, the parameter and its range, a
# check value the model does not give, and what it does not go with; then
# -c over model lines (names, aliases, a model's notation, beside a member),
# a changed CRC of 64 bits named with both values.
"$tool" --model CRC-32C --model crc-64/xz --crc16 --model width=12,poly=0x80F,refout=1 "$tmp/digits" "$tmp/big" >"$tmp/models.sum"
sed '1s/CRC-64\/XZ 0x995DC9BBDF1939FA/CRC-64\/XZ 0x995DC9BBDF1939FB/' "$tmp/models.sum" >"$tmp/models.changed"
while IFS='|' read -r want_rc err want_out cmd; do
  [ -n "$want_rc" ] && run_case "$want_rc" "$err" "$want_out" "$cmd"
done <<EOF
2|--model 'CRC-32X': no model of that name in the catalogue; the closest: CRC-32Q \(CRC-32/AIXM\), .*CRC-32C \(CRC-32/ISCSI\), CRC-32 \(CRC-32/ISO-HDLC\) \(--list-models lists them all\)||\$T --model CRC-32X $G
2|--model 'castagnoli': .*the closest: CRC-32/CASTAGNOLI \(CRC-32/ISCSI\) \(||\$T --model castagnoli $G
2|--model 'width=16,poly=0x18005': poly=0x18005: must be 1 to 0xFFFF for width 16 \(a model's poly is written without its x\^16 term: 0x8005\)||\$T --model width=16,poly=0x18005 $G
2|--model 'width=65,poly=1': width=65: must be 1 to 64||\$T --model width=65,poly=1 $G
2|init=0x100: must be 0 to 0xFF for width 8||\$T --model width=8,poly=7,init=0x100 $G
2|xorout=0x20: must be 0 to 0x1F for width 5||\$T --model width=5,poly=0x15,xorout=0x20 $G
2|refin=2: must be 0, 1, true or false||\$T --model width=8,poly=7,refin=2 $G
2|unknown key 'wdth'||\$T --model wdth=8,poly=7 $G
2|no width=||\$T --model poly=7 $G
2|poly=x: not a number||\$T --model width=8,poly=x $G
2|width given twice||\$T --model width=8,width=8,poly=7 $G
2|--model needs a value||\$T --model
2|check=0x1234, but the model's CRC of "123456789" is 0x29B1||\$T --model width=16,poly=0x1021,init=0xFFFF,check=0x1234 $G
0||CRC-16/IBM-3740 0x29B1  width=16,poly=0x1021,init=0xFFFF,refin=0,refout=0,xorout=0x0000 0x29B1  "123456789"|\$T --model crc-16/ibm-3740 --model 'width=16 poly=0x1021 init=0xFFFF check=0x29B1 residue=0 name="CRC-16/IBM-3740"' --string 123456789
0||CRC24a 0xCDE703  CRC-0x11021 0x29B1  DOW-CRC 0xA1  "123456789"|\$T --crc24a --poly 0x11021 --init 0xFFFF --model dow-crc --string 123456789
0||CRC-64/XZ 0x0000000000000000  CRC-3/ROHC 0x7  ""|\$T --model CRC-64/XZ --model CRC-3/ROHC --string ''
2|--bits applies to the members, not to --model||\$T --model CRC-32 --bits 8 --string 1
2|do not go with members, --poly, --model or --bits||\$T --model CRC-32 --gcrc6 --string 1
2|-c takes what to compute from the lists: no member, --poly, --model||\$T -c --model CRC-32 \$d/empty
0||$tmp/digits: OK;$tmp/big: OK|\$T -c \$d/models.sum
1|digits: CRC-64/XZ is 0x995DC9BBDF1939FA, the list says 0x995DC9BBDF1939FB|$tmp/digits: FAILED;$tmp/big: OK|\$T -c \$d/models.changed
EOF

# Bit-exact CRCs, MSB first.  The published values: the first 44 bits of
# "123456" give gCRC24C 0x4988C4, the seven generators over "123456789"; the
# parity bits attached after 44 bits pass --verify and fail it with a bit
# flipped; a CRC resumed from --init equals the CRC in one piece.
expect_out "gcrc, 44 bits" '^gCRC24C 0x4988C4  "123456"$' -- --gcrc24c --bit-len 44 --string 123456
expect_out "gcrc, seven generators" '^gCRC24A 0xCDE703  gCRC24B 0x23EF52  gCRC24C 0xF48279  gCRC16 0x31C3  gCRC6 0x15  gCRC11 0x5CA  gCRC8 0xEA  "123456789"$' -- --gcrc24a --gcrc24b --gcrc24c --gcrc16 --gcrc6 --gcrc11 --gcrc8 --string 123456789
expect_out "gcrc, attach" '^gCRC24C 0x4988C4 at byte 5: 34 98 8C 40  "123456"$' -- --gcrc24c --bit-len 44 --attach --string 123456
expect_out "gcrc, verify" '^gCRC24C 0x4988C4 ok  hex:313233343534988C4F$' -- --gcrc24c --bit-len 44 --verify --hex 313233343534988C4F
expect_out "bit-poly, verify to the end" '^gCRC-0x1B2B117 0xF48279 ok  ' -- --bit-poly 0x1B2B117 --verify --hex 313233343536373839F48279
first=$("$tool" --gcrc24c --bit-len 20 --string 123456 | cut -d' ' -f2)
expect_out "gcrc, resumed" '^gCRC24C 0x4988C4  ' -- --gcrc24c --bit-offset 20 --bit-len 24 --init "$first" --string 123456

# Across chunk boundaries: over whole bytes gCRC24A is CRC24a; from bit 3 on
# it is CRC24a plus the first three bits' share v*x^24 * x^(8n-3); the bytes
# followed by their CRC pass --verify, to the end and with --bit-len.
for n in $((chunk - 1)) $chunk $((chunk + 1)) $((2 * chunk + 17)); do
  head -c $n "$tmp/chunks" >"$tmp/piece"
  crc=$("$tool" --crc24a "$tmp/piece" | cut -d' ' -f2)
  got=$("$tool" --gcrc24a "$tmp/piece" | cut -d' ' -f2)
  [ "$got" = "$crc" ] && ok || bad "$n bytes: gCRC24A $got, CRC24a $crc"
  v=$(($(od -An -tu1 -N1 "$tmp/chunks") >> 5))
  gf_xpow $((8 * n + 21)) 0x1864CFB 24; gf_mul $R $v 0x1864CFB 24
  want=$(printf '0x%06X' $((crc ^ R)))
  got=$("$tool" --gcrc24a --bit-offset 3 "$tmp/piece" | cut -d' ' -f2)
  [ "$got" = "$want" ] && ok || bad "$n bytes from bit 3: gCRC24A $got, want $want"
  { cat "$tmp/piece"; printf "$(printf '\\x%s\\x%s\\x%s' ${crc:2:2} ${crc:4:2} ${crc:6:2})"; } >"$tmp/sealed"
  a=$("$tool" --gcrc24a --verify "$tmp/sealed" | cut -d' ' -f3)
  b=$("$tool" --gcrc24a --verify --bit-len $((8 * n)) "$tmp/sealed" | cut -d' ' -f3)
  [ "$a $b" = "ok ok" ] && ok || bad "$n bytes and their CRC: --verify says '$a', with --bit-len '$b'"
done

# -c reads back what qalcrc prints, a line per input: members of a file with
# a blank in its name, of a file of megabytes, of text and of hex; --poly
# with --init; generators with --bit-poly; standard input.  A changed CRC, a
# changed or missing file, a list checked with another --init and a line
# that qalcrc does not print (a --bits or --verify line among them) each
# fail with status 1 and say why, while the other lines are still checked;
# options that would be ignored are refused.  The commands run as the table
# above runs its own, with the lists in $d/sums.
s=$tmp/sums; mkdir "$s"
printf 123456789 >"$s/a file"
"$tool" "$s/a file" "$tmp/big" --string 'say "hi"' --hex 0102 >"$s/members"
"$tool" --crc24a --poly 0x1814141AB --init 0x1234 "$s/a file" >"$s/poly"
"$tool" --gcrc11 --bit-poly 0x61 --init 0x5A "$tmp/big" >"$s/generators"
"$tool" --crc16 <"$tmp/big" >"$s/stdin"
sed '1s/CRC24b 0x23EF52/CRC24b 0x23EF53/' "$s/members" >"$s/changed"
printf 'CRC16 0x9867  %s\n' "$s/missing" >"$s/missing-file"
{ echo 'hello'; "$tool" --crc24a --bits 8 --string 1; sed -n 1p "$s/members"
  "$tool" --gcrc24c --verify --bit-len 44 --hex 313233343534988C40; } >"$s/improper"
cp "$s/a file" "$s/grown" && "$tool" --crc24c "$s/grown" >"$s/grown.sum" && printf x >>"$s/grown"
F="$s/a file"
while IFS='|' read -r want_rc err want_out cmd; do
  [ -n "$want_rc" ] && run_case "$want_rc" "$err" "$want_out" "$cmd"
done <<EOF
0||$F: OK;$tmp/big: OK;"say \"hi\"": OK;hex:0102: OK|\$T -c \$d/sums/members
0||$F: OK|\$T --check-sums --init 0x1234 \$d/sums/poly
0||$tmp/big: OK|\$T -c --init 0x5A --quiet \$d/sums/generators
0||\(stdin\): OK|\$T -c \$d/sums/stdin <\$d/big
1|a file: CRC24b is 0x23EF52, the list says 0x23EF53|$F: FAILED;$tmp/big: OK;"say \"hi\"": OK;hex:0102: OK|\$T -c \$d/sums/changed
1|: 1 of 4 listed inputs did not match$|$F: FAILED;$tmp/big: OK;"say \"hi\"": OK;hex:0102: OK|\$T -c \$d/sums/changed
1|grown: CRC24c is 0x[0-9A-F]{6}, the list says 0xF48279|$s/grown: FAILED|\$T -c \$d/sums/grown.sum
1|: CRC-0x1814141AB is 0x[0-9A-F]{8}, the list says 0x[0-9A-F]{8}|$F: FAILED|\$T -c \$d/sums/poly
1|missing: No such file or directory|$s/missing: FAILED open or read;$F: OK|\$T -c \$d/sums/missing-file \$d/sums/poly --init 0x1234
1|: 1 of 2 listed inputs could not be read$|$s/missing: FAILED open or read;$F: OK|\$T -c \$d/sums/missing-file \$d/sums/poly --init 0x1234
1|sums/improper:1: not a line that qalcrc prints \(no CRC in it\)|$F: OK|\$T -c \$d/sums/improper
1|sums/improper:2: not a line that qalcrc prints|$F: OK|\$T -c \$d/sums/improper
1|sums/improper:4: not a line that qalcrc prints|$F: OK|\$T -c \$d/sums/improper
1|: 3 lines of the lists could not be checked: not qalcrc's output$|$F: OK|\$T -c \$d/sums/improper
1|\(stdin\): standard input holds the list|\(stdin\): FAILED open or read|\$T -c <\$d/sums/stdin
1|sums/nothing: No such file or directory||\$T -c \$d/sums/nothing
1|: no line of qalcrc's output to check$||\$T -c \$d/empty
2|-c takes what to compute from the lists||\$T -c --crc16 \$d/sums/members
2|-c takes what to compute from the lists||\$T -c --gcrc6 \$d/sums/members
2|--bit-len does not go with -c||\$T -c --bit-len 8 \$d/sums/members
EOF

# The processor check, on processors qemu emulates: Westmere lacks AVX2, BMI2
# and LZCNT, Nehalem carry-less multiplication too; on Haswell the same run
# gives the CRC (so the refusals are the tool's, not the emulator's).
if [ -n "${QALCRC_SANITIZED:-}" ]; then
  echo "SKIPPED: the processor check (a sanitizer build: emulated, its shadow memory takes many gigabytes)"
elif command -v qemu-x86_64 >/dev/null; then
  while read -r cpu want; do
    out=$(qemu-x86_64 -cpu $cpu "$tool" --crc24a --string 123456789 2>"$tmp/err"); rc=$?
    if [ "$want" = ok ]; then
      [ $rc -eq 0 ] && [ "$out" = 'CRC24a 0xCDE703  "123456789"' ] && ok || bad "qemu $cpu: rc=$rc '$out'"
    else
      [ $rc -eq 1 ] && [ -z "$out" ] && grep -q -F "lacks $want (the qaleh4 library needs" "$tmp/err" && ok \
        || bad "qemu $cpu: rc=$rc out='$out' err='$(grep -v 'qemu-x86_64: warning' "$tmp/err")'"
    fi
  done <<'EOF'
Nehalem AVX2, BMI2, LZCNT, PCLMULQDQ
Westmere AVX2, BMI2, LZCNT
Haswell ok
EOF
else
  echo "SKIPPED: the processor check (no qemu-x86_64; scripts/install-deps installs qemu-user)"
fi

# The manual: groff finds nothing to warn about, man renders every section,
# and every option of --help is in it.
page=$(dirname "$0")/../tools/qalcrc/qalcrc.1
if command -v groff >/dev/null && command -v man >/dev/null; then
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] && ok || bad "groff warns: $warnings"
  text=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -P cat -l "$page" 2>&1)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' DIAGNOSTICS EXAMPLES; do
    grep -q -x "$section" <<<"$text" && ok || bad "man -l: no section $section"
  done
  for option in $("$tool" --help | grep -o -E '(^| )--?[a-z][-a-z0-9]*' | sort -u); do
    grep -q -F -- "$option" <<<"$text" && ok || bad "the manual does not show $option"
  done
  # Every example of the manual that shows its output prints exactly that
  # (rendered in ASCII, so that the dashes are the ones a shell takes).
  examples=0
  while IFS=$'\t' read -r args want; do
    examples=$((examples + 1))
    got=$(eval "\"\$tool\" $args" 2>&1)
    [ "$got" = "$want" ] && ok || bad "manual example '$args': got '$got', shows '$want'"
  done < <(LC_ALL=C MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -P cat -l "$page" 2>/dev/null | awk '
    /^EXAMPLES/ { on = 1; next }
    /^[A-Z]/ { on = 0 }
    !on { next }
    { sub(/^       /, "") }
    cont { sub(/^ +/, ""); args = args " " $0; cont = sub(/ \\$/, "", args); next }
    /^\$ qalcrc / { args = substr($0, 10); cont = sub(/ \\$/, "", args); next }
    /^\$/ { args = ""; next }
    /^$/ { next }
    args != "" { print args "\t" $0; args = "" }')
  [ "$examples" -ge 5 ] || bad "the manual shows $examples examples with their output"
else
  echo "SKIPPED: the manual (no groff or man)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
