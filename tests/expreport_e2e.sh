#!/usr/bin/env bash
# expreport end to end: on the bundled examples and on generated sets its
# figures equal, byte for byte, what the four programs print for the same
# folder; a set whose 16-bit totals wrap, the expected means of a large
# uniform set, the CSV, the SVG, missing and unreadable test files, bad
# usage, and a PATH without gnuplot.
# usage: expreport_e2e.sh BINDIR EXAMPLES
set -u
export LC_ALL=C
bin=$(cd "$1" && pwd)
examples=$(cd "$2" && pwd)
. "$(dirname "$0")/e2e_lib.sh"
sizes="6 8 10 12 14 16 18 20 22 24"
mark=$(printf '\xe2\x80\xa0')  # the wrap mark
bar=$(printf '\xe2\x94\x82')   # the bar before each column group

# Runs expreport with the given arguments; sets rc, out (stdout file) and err.
run() {
  "$bin/expreport" "$@" >"$work/stdout" 2>"$work/stderr"
  rc=$?
  err=$(cat "$work/stderr")
}

# The figures a program prints for DIR, one "size figure" line per size.
program_figures() {
  local dir=$1 program=$2
  (cd "$dir" && "$bin/$program" </dev/null) >"$work/program.out"
  sed -n 's/.*\(..\) \xed\xab\xa5\xac\xa5\xad\xe2\xae\xa2= *\([^ ]*\)\r$/\1 \2/p' "$work/program.out" |
    sed 's/^ //' >"$work/figures.$program"
}

# The rows of expreport's table: "size subrounds pairhalf pairdiv pairscan",
# with the wrap marks (marked_figures) or without them (table_figures).
marked_figures() {
  awk -v bar="$bar" '$3 == bar && $1 ~ /^[0-9]+$/ { print $1, $4, $5, $6, $7 }' "$1"
}
table_figures() { marked_figures "$1" | sed "s/$mark//g"; }

# A listing of everything in a folder with sizes and times.
listing() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort); }

# check_folder DIR LABEL [OPTIONS]: the table's and the CSV's figures equal
# the programs' own, and nothing in DIR changed.
check_folder() {
  local dir=$1 label=$2 program
  shift 2
  listing "$dir" >"$work/before"
  run "$dir" --csv "$work/report.csv" "$@"
  [ "$rc" -eq 0 ] || fail "$label: exit $rc: $err"
  cp "$work/stdout" "$work/table"
  for program in subrounds pairhalf pairdiv pairscan; do
    program_figures "$dir" "$program"
    [ "$(wc -l <"$work/figures.$program")" -eq 10 ] || fail "$label: $program printed no ten lines"
  done
  join <(sort "$work/figures.subrounds") <(sort "$work/figures.pairhalf") |
    join - <(sort "$work/figures.pairdiv") | join - <(sort "$work/figures.pairscan") |
    sort -n >"$work/expected"
  table_figures "$work/table" >"$work/actual"
  cmp -s "$work/expected" "$work/actual" || {
    fail "$label: the table's figures differ from the programs'"
    diff "$work/expected" "$work/actual" | head -10
  }
  cut -d, -f1,3-6 "$work/report.csv" | tail -n +2 | tr , ' ' >"$work/actual"
  cmp -s "$work/expected" "$work/actual" || fail "$label: the CSV's figures differ from the programs'"
  listing "$dir" >"$work/after"
  cmp -s "$work/before" "$work/after" || fail "$label: expreport changed $dir"
}

# A CSV field of the row of a size: csv_field SIZE COLUMN-NAME
csv_field() {
  awk -F, -v size="$1" -v name="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
    $1 == size { print $(column[name]) }' "$work/report.csv"
}

# --- The bundled examples and generated sets: the programs' figures ---------
mkdir "$work/examples"
cp "$examples"/t.* "$work/examples/"
check_folder "$work/examples" examples
mkdir "$work/a" "$work/b" "$work/c" "$work/d"
"$bin/gentests" "$work/a" --seed 2 --cases 137 --min -3 --max 3
"$bin/gentests" "$work/b" --seed 3 --cases 60 --min -32768 --max 32767
"$bin/gentests" "$work/c" --seed 4 --cases 250 --min 0 --max 1
"$bin/gentests" "$work/d" --seed 5 --cases 100 --min -40 --max 0
for d in a b c d; do check_folder "$work/$d" "set $d"; done

# --- A set whose totals wrap: 2000 cases of 1..32767 ------------------------
mkdir "$work/wrap"
"$bin/gentests" "$work/wrap" --seed 6 --cases 2000 --min 1 --max 32767
check_folder "$work/wrap" wrap
# The true total of subrounds, by a count of the distinct values of each case
# (every value is positive), and the case at which it first passes 32767.
truth=$(awk 'BEGIN { RS = "\r\n" }
  { seen[$0] = 1; if (NR % 24 == 0) { n = 0; for (v in seen) n++; delete seen
      total += n; if (!first && total > 32767) first = NR / 24 } }
  END { printf "%d %d %.4f\n", total, first, total / 2000 }' "$work/wrap/t.24")
read -r total first mean <<<"$truth"
[ "$(csv_field 24 subrounds_mean)" = "$mean" ] ||
  fail "wrap: subrounds mean $(csv_field 24 subrounds_mean), expected $mean"
marked_figures "$work/table" >"$work/marked"
# Up to 24 a case, 2000 cases pass 32767 from size 18 on; pairhalf's Real
# total never wraps.
grep -q "^24 [^ ]*$mark [^ ]*[0-9] [^ ]*$mark [^ ]*$mark\$" "$work/marked" ||
  fail "wrap: the figures of size 24 are not marked as they should be: $(grep '^24 ' "$work/marked")"
grep -q "^6 .*$mark" "$work/marked" && fail "wrap: a mark at size 6, whose totals stay below 12001"
grep -q "^$mark wrapped: .*16-bit total" "$work/table" || fail "wrap: no note under the table"
grep -q "^  size 24, subrounds[a-z, ]*: the total leaves the range at case $first of 2000; true total $total," \
  "$work/table" || fail "wrap: no note that subrounds wraps at case $first of size 24 (total $total)"

# --- --uniform on a large set: measured means near the expected ones --------
mkdir "$work/uniform"
"$bin/gentests" "$work/uniform" --seed 7 --cases 20000 --min 1 --max 20
run "$work/uniform" --uniform 1..20 --csv "$work/report.csv"
[ "$rc" -eq 0 ] || fail "uniform: exit $rc: $err"
for size in $sizes; do
  for m in subrounds pairscan; do
    measured=$(csv_field "$size" "${m}_mean")
    expected=$(csv_field "$size" "${m}_expected")
    # Sampling noise of 20000 cases is below 0.03; the bound is 0.1.
    awk -v a="$measured" -v b="$expected" 'BEGIN { d = a - b; exit !(b != "" && d < 0.1 && d > -0.1) }' ||
      fail "uniform: size $size $m mean $measured, expected $expected"
  done
done
# In the table the expected means of pairhalf and pairdiv stay empty: a row
# is size, cases, then three groups of 4, 4 and 2 cells behind their bars.
[ "$(awk -v bar="$bar" '$3 == bar && $1 ~ /^[0-9]+$/ && NF == 15 && $13 == bar' "$work/stdout" | wc -l)" -eq 10 ] ||
  fail "uniform: the table rows do not hold exactly two expected means"
grep -q "expected mean (uniform 1..20)" "$work/stdout" || fail "uniform: no expected columns"

# --- The CSV header -----------------------------------------------------------
header='size,cases,subrounds,pairhalf,pairdiv,pairscan,subrounds_mean,pairhalf_mean,pairdiv_mean,pairscan_mean,subrounds_expected,pairscan_expected'
[ "$(head -n 1 "$work/report.csv")" = "$header" ] || fail "csv: header $(head -n 1 "$work/report.csv")"
[ "$(wc -l <"$work/report.csv")" -eq 11 ] || fail "csv: not eleven lines"

# --- The SVG: well-formed, four series ----------------------------------------
if command -v gnuplot >/dev/null; then
  run "$work/examples" --uniform 1..10 --svg "$work/chart.svg"
  [ "$rc" -eq 0 ] || fail "svg: exit $rc: $err"
  if command -v xmllint >/dev/null; then
    xmllint --noout "$work/chart.svg" 2>/dev/null || fail "svg: not well-formed XML"
  else
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$work/chart.svg" ||
      fail "svg: not well-formed XML"
  fi
  for m in subrounds pairhalf pairdiv pairscan; do
    grep -q "<title>$m</title>" "$work/chart.svg" || fail "svg: no series $m"
  done
  grep -q "<title>pairscan, expected</title>" "$work/chart.svg" || fail "svg: no expected curve"
else
  fail "svg: gnuplot is not installed (scripts/install-deps installs gnuplot-nox)"
fi

# --- gnuplot missing: table and CSV written, exit 4 ---------------------------
rm -f "$work/report.csv" "$work/none.svg"
PATH=/nonexistent "$bin/expreport" "$work/examples" --csv "$work/report.csv" --svg "$work/none.svg" \
  >"$work/stdout" 2>"$work/stderr"
rc=$?
[ "$rc" -eq 4 ] || fail "no gnuplot: exit $rc, expected 4"
[ "$(table_figures "$work/stdout" | wc -l)" -eq 10 ] || fail "no gnuplot: the table is not written"
[ "$(wc -l <"$work/report.csv" 2>/dev/null)" = 11 ] || fail "no gnuplot: the CSV is not written"
[ ! -e "$work/none.svg" ] || fail "no gnuplot: an SVG file was created"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q 'gnuplot-nox' "$work/stderr" ||
  fail "no gnuplot: the message is not one line naming gnuplot-nox: $(cat "$work/stderr")"

# --- gnuplot that warns, and gnuplot that fails: its standard error shown
# only when it fails, then exit 3 and no chart -------------------------------
mkdir "$work/fakes"
printf '#!/bin/sh\ncat >/dev/null\necho "fake: cannot draw" >&2\nexit 1\n' >"$work/fakes/gnuplot"
chmod +x "$work/fakes/gnuplot"
PATH="$work/fakes:$PATH" "$bin/expreport" "$work/examples" --svg "$work/failed.svg" >/dev/null 2>"$work/stderr"
rc=$?
[ "$rc" -eq 3 ] && grep -q '^fake: cannot draw$' "$work/stderr" && grep -q 'gnuplot failed' "$work/stderr" &&
  [ ! -e "$work/failed.svg" ] || fail "failing gnuplot: exit $rc, errors '$(cat "$work/stderr")'"
if command -v gnuplot >/dev/null; then
  printf '#!/bin/sh\necho "fake: a warning" >&2\nexec %s "$@"\n' "$(command -v gnuplot)" >"$work/fakes/gnuplot"
  PATH="$work/fakes:$PATH" "$bin/expreport" "$work/examples" --svg "$work/warned.svg" >/dev/null 2>"$work/stderr"
  rc=$?
  [ "$rc" -eq 0 ] && [ ! -s "$work/stderr" ] && [ -s "$work/warned.svg" ] ||
    fail "warning gnuplot: exit $rc, errors '$(cat "$work/stderr")'"
fi

# --- A missing t.14, a t.16 that is a folder, a t.10 that opens but cannot
# be read (/proc/self/mem fails its first read with EIO): the programs'
# reports ---------------------------------------------------------------------
cases="missing folder"
[ -r /proc/self/mem ] && cases="$cases unreadable"
for case in $cases; do
  rm -rf "$work/broken" && cp -r "$work/examples" "$work/broken"
  case $case in
    missing) size=14; rm "$work/broken/t.14" ;;
    folder) size=16; rm "$work/broken/t.16"; mkdir "$work/broken/t.16" ;;
    unreadable) size=10; rm "$work/broken/t.10"; ln -s /proc/self/mem "$work/broken/t.10" ;;
  esac
  (cd "$work/broken" && "$bin/subrounds" </dev/null) >"$work/program.out"
  code=$?
  report=$(tail -n 1 "$work/program.out" | tr -d '\r')
  run "$work/broken" --csv "$work/report.csv"
  [ "$rc" -eq 1 ] || fail "$case t.$size: exit $rc, expected 1"
  grep -q "^  $size  t.$size.*: the programs stop here with $report\$" "$work/stdout" ||
    fail "$case t.$size: no row saying that the programs stop with '$report'"
  grep -q "stop at size $size with that report and exit code $code" "$work/stdout" ||
    fail "$case t.$size: the note does not give exit code $code"
  [ "$(table_figures "$work/stdout" | wc -l)" -eq 9 ] || fail "$case t.$size: the other sizes are not all reported"
  [ "$(grep "^$size," "$work/report.csv")" = "$size,,,,,,,,,,," ] || fail "$case t.$size: CSV row"
done

# --- Outputs that cannot be written: exit 3 and one line naming each -----------
for out in "--csv $work/no/such/folder/r.csv" "--svg $work/no/such/folder/r.svg"; do
  # shellcheck disable=SC2086  # the words are the arguments
  run "$work/examples" $out
  [ "$rc" -eq 3 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && [[ $err == *"cannot write $work/no/such/folder/"* ]] ||
    fail "'$out': exit $rc, message '$err'"
done
"$bin/expreport" "$work/examples" >/dev/full 2>"$work/stderr"
rc=$?
[ "$rc" -eq 3 ] && grep -q 'cannot write the table' "$work/stderr" || fail "table to /dev/full: exit $rc"

# --- Bad usage: one line on standard error, exit 2, nothing else -------------
for args in "--bogus" "a b" "--csv" "--uniform 1-10" "--uniform 10..1" "--uniform 0..40000" "--svg="; do
  # shellcheck disable=SC2086  # the words are the arguments
  run $args
  [ "$rc" -eq 2 ] || fail "usage '$args': exit $rc, expected 2"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "usage '$args': standard error is not one line"
  [ ! -s "$work/stdout" ] || fail "usage '$args': something on standard output"
done
run --help
[ "$rc" -eq 0 ] && head -n 1 "$work/stdout" | grep -q '^usage: expreport ' || fail "--help"
run --version
[ "$rc" -eq 0 ] && grep -qx 'expreport [0-9]*\.[0-9]*\.[0-9]*' "$work/stdout" || fail "--version: $(cat "$work/stdout")"
run "$work/nonexistent"
[ "$rc" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "a missing folder: exit $rc"

finish "expreport scenarios"
