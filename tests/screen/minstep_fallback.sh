#!/usr/bin/env bash
# minstep without a terminal (setsid: no controlling terminal), where it
# uses its standard input and output as they are: the output bytes and the
# exit code for readings files that test the reading rules and the search.
# usage: minstep_fallback.sh MINSTEP
# shellcheck disable=SC2046  # the readings' lists are split into words
set -u
minstep=$1
# shellcheck source=../e2e_lib.sh
. "$(dirname "$0")/../e2e_lib.sh"

# "Минимальный шаг равен h=" in code page 866, then the value.
result() {
  printf '\x8c\xa8\xad\xa8\xac\xa0\xab\xec\xad\xeb\xa9 \xe8\xa0\xa3 \xe0\xa0\xa2\xa5\xad h=%s' "$1"
}

# Lines of "prefix reading" with CR LF ends; the prefix takes columns 1-5.
readings() {
  local k=1 v
  for v in "$@"; do
    printf 'x%03d %s\r\n' "$k" "$v"
    k=$((k + 1))
  done
}

repeat() {  # repeat N VALUE
  local _
  for _ in $(seq "$1"); do printf '%s\n' "$2"; done
}

# check NAME EXPECTED_EXIT EXPECTED_FILE [STDIN]: runs minstep in $work/run,
# standard input STDIN (default: two Enters).
check() {
  check_run "$1" "$2" "$3" in_dir "$work/run" setsid -w "$minstep" <"${4:-$work/enters}"
}

# expect NAME TEXT: inp1.txt is in place; the output must be the result
# line ending in TEXT, with exit 0.
expect() {
  result "$2" >"$work/expected"
  check "$1" 0 "$work/expected"
}

mkdir "$work/run"
printf '\r\n\r\n' >"$work/enters"
inp=$work/run/inp1.txt

# The example, read from two piped lines and from an empty input.
readings 10 10.5 10.25 $(repeat 103 10.5) >"$inp"
expect "example" " 0.250"
result " 0.250" >"$work/expected"
check "example, input at its end" 0 "$work/expected" /dev/null

# The start value: x1 = x2 gives 0 whatever follows; all equal too.
readings 10 10 10.25 $(repeat 103 11) >"$inp"
expect "first two equal" " 0.000"
readings $(repeat 106 7) >"$inp"
expect "all equal" " 0.000"

# Every pair is reached: the smallest step far down the file.
readings 1 3 $(seq 5 2 209) 204.875 >"$inp"
expect "step at the end" " 0.125"
# An equal distance found later changes nothing; strictly smaller does.
readings 2 1 3 4 0.5 $(repeat 101 4) >"$inp"
expect "smallest after ties" " 0.500"

# Wide values: no blank after "h=".
readings 0 12.5 $(seq 25 12.5 1400 | head -104) >"$inp"
expect "step of 12.5" "12.500"
readings 1000 1123.25 $(repeat 104 1000) >"$inp"
expect "step of 123.25" "123.250"
# Below half a unit of the third decimal: printed as 0.000 (not zero).
readings 1 1.0001 $(repeat 104 5) >"$inp"
expect "tiny step" " 0.000"

# Negative readings: only the size of a difference counts.
readings -1.5 2 -1.25 $(repeat 103 2) >"$inp"
expect "negative readings" " 0.250"

# Malformed lines read as 0, and missing lines too (a short file).
readings 5 7 '5.5 ' >"$inp"  # a blank behind the number: 0
expect "blank behind the number" " 2.000"
printf 'p000110\r\nx002 10.75\r\n' >"$inp"  # no blank after the prefix
expect "number right after the prefix" " 0.750"
readings 5 7 0.125 >"$inp"  # the missing readings are 0, near 0.125
expect "short file" " 0.125"
printf 'x001\r\nx002 4\r\nx003 junk\r\n' >"$inp"
expect "short and bad lines" " 4.000"
readings 5 6 $(repeat 104 8) | tr -d '\r' >"$inp"  # LF alone: one long line
expect "LF line ends" " 0.000"
# Only columns 1 to 15 count: the exponent is cut off.
readings 1.23456E+01 1 $(repeat 104 1) >"$inp"
expect "cut at column 15" " 0.235"
# Lines after the 106th are not read.
{ readings $(seq 10 115); readings 10.5; } >"$inp"
expect "line 107" " 1.000"

# No readings file: the report alone on the standard output.
rm "$inp"
printf 'Runtime error 002 at 0001:0002.\r\n' >"$work/expected"
check "no readings file" 2 "$work/expected"

finish "minstep without a terminal"
