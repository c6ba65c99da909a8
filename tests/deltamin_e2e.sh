#!/usr/bin/env bash
# deltamin without a terminal (setsid: no controlling terminal), so that it
# reads standard input and writes standard output as they are: the exact
# output bytes and exit codes for typed sessions given on a pipe.
# usage: deltamin_e2e.sh DELTAMIN
set -u
deltamin=$1
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
heading=$'\x8e\xe1\xe3\xe9\xa5\xe1\xe2\xa2\xab\xef\xa5\xe2\xe1\xef \xa2\xa2\xae\xa4 X\r\n'

# session NAME INPUT EXIT EXPECTED-OUTPUT: INPUT typed on a pipe.
session() {
  printf '%s' "$4" >"$work/expected"
  check_run "$1" "$3" "$work/expected" setsid -w "$deltamin" < <(printf '%s' "$2")
}

prompts() {  # the prompts x[1]= ... x[n]=
  local i
  for i in $(seq "$1"); do printf 'x[%d]=' "$i"; done
}
result() { printf '   n  = %s%sFound delta min\r\ndmin=%s' "$heading" "$(prompts "$1")" "$2"; }

session example $'3\n1\n1.5\n4\n7\n' 0 "$(result 3 ' 5.0E-01')"
session one-line $'3 1 1.5 4\n9\n' 0 "$(result 3 ' 5.0E-01')"
session crlf-lines $'3\r\n1\r\n1.5\r\n4\r\n7\r\n' 0 "$(result 3 ' 5.0E-01')"
session empty-lines-passed-over $'\n\n3\n\n1\n1.5\n   \n4\n7\n' 0 "$(result 3 ' 5.0E-01')"
session first-two-equal $'3\n1\n1\n4\n0\n' 0 "$(result 3 ' 0.0E+00')"
session equal-values-elsewhere $'4\n2\n5\n5\n7\n0\n' 0 "$(result 4 ' 2.0E+00')"
session order-5-5-7 $'3\n5\n5\n7\n0\n' 0 "$(result 3 ' 0.0E+00')"
session order-5-7-5 $'3\n5\n7\n5\n0\n' 0 "$(result 3 ' 2.0E+00')"
session two-digits $'2\n0\n0.123\n0\n' 0 "$(result 2 ' 1.2E-01')"
session count-12 $'12\n10 20 30 40 50 60 70 80 90 100 110 112\n0\n' 0 "$(result 12 ' 2.0E+00')"
session count-1 $'1\n-2.5\n0\n' 0 "$(result 1 ' 2.5E+00')"
session count-0 $'0\n0\n' 0 "$(result 0 ' 0.0E+00')"
session count-negative $'-4\n0\n' 0 "$(result 0 ' 0.0E+00')"
session count-low-16-bits $'65539\n1 2 4\n0\n' 0 "$(result 3 ' 1.0E+00')"
session no-input '' 0 "$(result 0 ' 0.0E+00')"
session extra-number-ends-the-pause $'2\n1 3 8\n' 0 "$(result 2 ' 2.0E+00')"

# The report line; command substitution drops its final LF, so callers
# append $'\n'.
report() { printf 'Runtime error %s at %s.\r' "$1" "$2"; }
lf=$'\n'
session fraction-count $'2.5\n' 106 "   n  = $(report 106 0005:0000)$lf"
session bad-value $'2\n1\nx\n' 106 "   n  = ${heading}x[1]=x[2]=$(report 106 0005:0000)$lf"
session bad-final-pause $'2\n1\n2\nabc\n' 106 "$(result 2 ' 1.0E+00')$(report 106 0005:0000)$lf"
session overflow $'2\n1.7e38\n-1.7e38\n' 205 \
  "   n  = ${heading}x[1]=x[2]=Found delta min"$'\r\n'"$(report 205 0006:0000)$lf"

finish "deltamin scenarios"
