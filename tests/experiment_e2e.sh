#!/usr/bin/env bash
# The four experiment programs end to end: test files written into a
# temporary folder, standard input from /dev/null, the output bytes and the
# exit code compared with what each scenario must give.
# usage: experiment_e2e.sh BINDIR
set -u
bin=$(cd "$1" && pwd)
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
read_programs "$bin"

# Empty test files for every size, then the scenario's own.
fresh() {
  rm -rf "$work/run" && mkdir "$work/run"
  for n in $sizes; do : >"$work/run/t.$n"; done
}

# check NAME PROGRAM EXPECTED_EXIT EXPECTED_FILE: PROGRAM run in the
# scenario's folder.
check() {
  check_run "$1/$2" "$3" "$4" in_dir "$work/run" "$bin/$2" </dev/null
}

# expect_lines NAME PROGRAM VALUE6 [VALUE24]: the ten lines, 0.00 for the
# sizes the scenario leaves empty.
expect_lines() {
  local name=$1 program=$2 v6=$3 v24=${4:-0.00} n
  : >"$work/expected"
  for n in $sizes; do
    case $n in
      6) average_line "$n" "$v6" ;;
      24) average_line "$n" "$v24" ;;
      *) average_line "$n" 0.00 ;;
    esac >>"$work/expected"
  done
  check "$name" "$program" 0 "$work/expected"
}

crlf() { printf '%s\r\n' "$@"; }

# --- the three cases of the worked example
fresh
crlf 5 3 5 5 1 3 1 2 3 4 5 6 7 7 7 7 7 7 >"$work/run/t.6"
expect_lines example subrounds 0.10
expect_lines example pairhalf 0.13
expect_lines example pairdiv 0.12
expect_lines example pairscan -0.01

# --- 16-bit totals wrap: 131 cases of 24 zeros give -252 each in pairscan
fresh
for _ in $(seq $((131 * 24))); do crlf 0; done >"$work/run/t.24"
expect_lines wrap subrounds 0.00 0.00
expect_lines wrap pairhalf 0.00 15.72
expect_lines wrap pairdiv 0.00 15.72
expect_lines wrap pairscan 0.00 325.24

# --- test-file edge cases in t.6: the subrounds and pairscan averages.
# edge reads the fixture from its standard input, which is a process
# substitution and not a pipe: edge itself must run in this shell, or the
# failures it counts would be lost with a subshell.
edge() {
  local name=$1 rounds=$2 scan=$3
  fresh
  cat >"$work/run/t.6"
  expect_lines "$name" subrounds "$rounds"
  expect_lines "$name" pairscan "$scan"
}
edge ctrlz-after-last-line 0.03 0.02 < <(crlf 5 3 5 5 1 3; printf '\x1a9\r\n8\r\n')
edge ctrlz-inside-a-case 0.02 0.00 < <(crlf 1 2; printf '\x1a3\r\n4\r\n5\r\n6\r\n7\r\n')
edge last-line-without-crlf 0.03 0.02 < <(crlf 5 3 5 5 1; printf '3')
edge empty-line-after-last-case 0.03 -0.07 < <(crlf 5 3 5 5 1 3 '')
edge blank-line-after-last-case 0.03 -0.07 < <(crlf 5 3 5 5 1 3 '   ')
edge line-longer-than-10 0.02 -0.01 < <(crlf 12345678901 722 1 1 1 1)
# shellcheck disable=SC2016  # the values begin with a dollar sign
edge hexadecimal-values 0.03 0.03 < <(crlf '$1F' 31 '$A' 10 '-$1' '$FFFF')
edge 40000-is-minus-25536 0.05 0.05 < <(crlf 40000 -25536 1 2 3 4)
edge lf-only-line-ends 0.00 -0.09 < <(printf '5\n3\n5\n5\n1\n3\n')
edge unparsable-lines 0.01 -0.01 < <(crlf '  7' 'x' '7' '' '+7' '007')

# --- a missing t.14: the lines for 6 to 12, then the report and exit code 2
fresh
rm "$work/run/t.14"
{ for n in 6 8 10 12; do average_line "$n" 0.00; done
  printf 'Runtime error 002 at 0001:0002.\r\n'; } >"$work/expected"
for program in "${experiment_programs[@]}"; do
  check missing-t.14 "$program" 2 "$work/expected"
done

# --- the final wait takes one line of standard input
fresh
run in_dir "$work/run" "$bin/subrounds" < <(printf 'first\r\nsecond\r\n')
expect_exit "final wait" 0

finish "experiment scenarios"
