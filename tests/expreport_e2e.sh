#!/usr/bin/env bash
# expreport end to end: on the bundled examples, on files the programs
# misread and on generated sets its figures equal, byte for byte, what the
# four programs print for the same folder; the notes and --strict, a set
# whose 16-bit totals wrap, the expected means of a large uniform set, the
# same bytes for every --jobs, the CSV (also on standard output), the SVG,
# missing and unreadable test files, a folder without test files, bad
# usage, and gnuplot missing, failing or writing nothing.
# usage: expreport_e2e.sh BINDIR EXAMPLES
set -u
export LC_ALL=C
bin=$(cd "$1" && pwd)
examples=$(cd "$2" && pwd)
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
mark=$(printf '\xe2\x80\xa0')  # the wrap mark

# expreport ARG...: `run` of the built expreport (rc, $work/stdout, err).
expreport() { run "$bin/expreport" "$@"; }

# The figures a program prints for DIR, one "size figure" line per size.
program_figures() {
  local dir=$1 program=$2
  (cd "$dir" && "$bin/$program" </dev/null) >"$work/program.out"
  sed -n 's/.*\(..\) \xed\xab\xa5\xac\xa5\xad\xe2\xae\xa2= *\([^ ]*\)\r$/\1 \2/p' "$work/program.out" |
    sed 's/^ //' >"$work/figures.$program"
}

# The rows of the table's first block: "size subrounds pairhalf pairdiv
# pairscan", with the wrap marks (marked_figures) or without them
# (table_figures).
marked_figures() {
  awk '/^printed by the programs/ { block = 1; next } /^$/ { block = 0 }
    block && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ { print $1, $3, $4, $5, $6 }' "$1"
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
  expreport "$dir" --csv "$work/report.csv" "$@"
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

# --- Notes: none on the bundled examples and on gentests sets; --strict ------
for d in examples a b c d; do
  expreport "$work/$d" --strict
  [ "$rc" -eq 0 ] || fail "set $d: --strict exits $rc"
  grep -q "misread" "$work/stdout" && fail "set $d: a note: $(grep -A3 misread "$work/stdout")"
done

# --- Files the programs misread: the same figures, and a note for each ------
mkdir "$work/lf"
cp "$examples"/lf/t.* "$work/lf/"
check_folder "$work/lf" "LF line ends"
expreport "$work/lf" --strict
[ "$rc" -eq 5 ] || fail "LF line ends: --strict exits $rc, expected 5"
[ "$(table_figures "$work/stdout" | wc -l)" -eq 10 ] || fail "LF line ends: --strict wrote no table"
tr '\n' ' ' <"$work/stdout" | tr -s ' ' | grep -q "every file (t.6 to t.24): LF line ends (line feeds without a CR): the programs end a line only at CR" ||
  fail "LF line ends: no note on every file"
[ "$(sed -n '/^What the programs/,$p' "$work/stdout" | wc -l)" -le 12 ] ||
  fail "LF line ends: more than 12 lines of notes"
mkdir "$work/odd"
cp "$work/examples"/t.* "$work/odd/"
printf '1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n' >"$work/odd/t.6"  # a short last case
# shellcheck disable=SC2016  # a hexadecimal value
printf '12345678901\r\n$7FFF\r\n 12\r\n12 \r\n40000\r\nx\r\n\r\n\x01\r\n' >"$work/odd/t.8"
{ head -c 300 "$work/examples/t.10"; printf '\x1a'; tail -c 50 "$work/examples/t.10"; } >"$work/odd/t.10"
check_folder "$work/odd" "misread files"
tr '\n' ' ' <"$work/stdout" | tr -s ' ' >"$work/notes"
for note in "t.6: the last case has 1 line of 6 (the file ends within it); the programs fill it with 5 zeros." \
  't.8: 1 line has blanks or tabs behind the number, read as 0 (the first at line 4: "12 ").' \
  't.8: 1 empty line, read as 0 (the first at line 7), which shifts the cases behind it.' \
  't.8: 2 lines are not an integer, read as 0 (the first at line 6: "x").' \
  "t.8: 2 values lie outside -32768..32767, of which the programs keep the low 16 bits (the first at line 1: 1234567890 read as 722)." \
  't.8: 1 line is longer than the 10 characters the programs read, cut at 10 (the first at line 1: "12345678901").' \
  "t.10: a Ctrl-Z at line 98 ends the data; the 50 bytes behind it are not read." \
  "t.8: the last case has 0"; do
  case $note in
    *"has 0") grep -qF "$note" "$work/notes" && fail "misread files: a short case of t.8" ;;
    *) grep -qF "$note" "$work/notes" || fail "misread files: no note '$note'" ;;
  esac
done
[ "$(csv_field 8 not_integer),$(csv_field 8 outside_16_bits),$(csv_field 10 after_ctrl_z)" = "4,2,50" ] ||
  fail "misread files: the CSV's note counts"
expreport "$work/odd" --uniform 1..10
tr '\n' ' ' <"$work/stdout" | tr -s ' ' | grep -q "t.8: 8 values lie outside 1..10 of --uniform (the first in case 1: 722), so it has no expected mean." ||
  fail "--uniform: no note on t.8's values"
awk '/^expected mean of uniform/ { b = 1 } b && $1 == 8 { print NF }' "$work/stdout" | grep -qx 1 ||
  fail "--uniform: an expected mean for size 8, whose values leave 1..10"

# --- Each cause's command, run as printed, mends the file: a folder with
# blanks, a quote and $(...) in its name, which the command must keep.
fix_dir="$work/fix it's \$(touch pwned)"
base=$work/examples/t.6  # 100 cases of 6 lines, CR LF
half=$(($(wc -c <"$base") / 2))
half=$(head -c "$half" "$base" | awk -v RS='\n' 'END { print NR }')  # whole lines
defect() {  # NAME: t.6 with that defect, on standard output
  case $1 in
    mark) printf '\xef\xbb\xbf'; cat "$base" ;;
    header) printf 'value\r\n'; cat "$base" ;;
    lf) tr -d '\r' <"$base" ;;
    doubled) sed 's/\r$/\r\r/' "$base" ;;
    blanks) sed '1s/\r$/ \t\r/' "$base" ;;
    minus) sed '1s/^/\xe2\x88\x92/' "$base" ;;
    ctrlz) head -n "$half" "$base"; printf '\x1a'; tail -n +"$((half + 1))" "$base" ;;
    utf16) iconv -f ASCII -t UTF-16 "$base" ;;
    empty) sed '3s/^/\r\n/' "$base" ;;
  esac
}
for name in mark header lf doubled blanks minus ctrlz utf16 empty; do
  rm -rf "$fix_dir" && mkdir "$fix_dir" && cp "$work/examples"/t.* "$fix_dir/"
  defect "$name" >"$fix_dir/t.6"
  expreport "$fix_dir" --strict
  command=$(sed -n 's/^    fix: //p' "$work/stdout")
  [ "$rc" -eq 5 ] && [ -n "$command" ] && [ "$(wc -l <<<"$command")" -eq 1 ] ||
    { fail "fix $name: exit $rc, commands '$command'"; continue; }
  (cd "$work" && sh -c "$command") || fail "fix $name: the command failed: $command"
  [ ! -e "$work/pwned" ] || fail "fix $name: the folder's name ran as a command"
  mv "$fix_dir/t.6.fixed" "$fix_dir/t.6" || { fail "fix $name: no t.6.fixed"; continue; }
  expreport "$fix_dir" --strict
  [ "$rc" -eq 0 ] || fail "fix $name: the mended file still has notes: $(sed -n '/^  t/,$p' "$work/stdout")"
done
rm -rf "$fix_dir"

# --strict never hides a worse exit code: a missing file (1) and an
# output that cannot be written (3) beside a note.
rm -rf "$work/worse" && cp -r "$work/lf" "$work/worse" && rm "$work/worse/t.14"
expreport "$work/worse" --strict
[ "$rc" -eq 1 ] || fail "--strict with a missing t.14: exit $rc, expected 1"
expreport "$work/lf" --strict --csv "$work/no/such/folder/r.csv"
[ "$rc" -eq 3 ] || fail "--strict with an unwritable CSV: exit $rc, expected 3"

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
tr '\n' ' ' <"$work/table" | tr -s ' ' |
  grep -q " 24 subrounds[a-z, ]* $first of 2000 $total " || fail "wrap: no row saying that subrounds wraps at case $first of size 24 (total $total)"

# --- --uniform on a large set: measured means near the expected ones --------
mkdir "$work/uniform"
"$bin/gentests" "$work/uniform" --seed 7 --cases 20000 --min 1 --max 20
expreport "$work/uniform" --uniform 1..20 --csv "$work/report.csv"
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
# The expected block holds the means of subrounds and pairscan only.
[ "$(awk '/^expected mean of uniform draws from 1..20/ { b = 1; next } /^$/ { b = 0 }
    b && $1 ~ /^[0-9]+$/ && NF == 3' "$work/stdout" | wc -l)" -eq 10 ] ||
  fail "uniform: the expected block does not hold two means for each of ten sizes"
# Characters, not bytes: the marks and the plus-minus sign count one each.
while read -r line; do
  [ "$line" -le 80 ] || fail "uniform: a line of $line characters"
done < <(sed "s/$(printf '\xc2\xb1')/+/g; s/$mark/+/g" "$work/stdout" | awk '{ print length($0) }')

# On 1000 cases of uniform draws the expected means lie in their 95 %
# intervals but for about one in twenty: a mark on most says the test of
# the interval is wrong.
mkdir "$work/thousand"
"$bin/gentests" "$work/thousand" --seed 11 --cases 1000 --min 1 --max 10
expreport "$work/thousand" --uniform 1..10 --csv "$work/thousand.csv"
marks=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
  { n += $c["subrounds_expected_outside"] + $c["pairscan_expected_outside"] } END { print n }' "$work/thousand.csv")
[ "$rc" -eq 0 ] && [ "$marks" -le 3 ] || fail "1000 uniform cases: exit $rc, $marks of 20 expected means marked"

# --- Every --jobs gives the same bytes (a set above the 4 MiB below which
# one thread reads it all) ------------------------------------------------------
mkdir "$work/jobs"
"$bin/gentests" "$work/jobs" --seed 8 --cases 6000 --min 1 --max 32767 2>/dev/null
[ "$(cat "$work/jobs"/t.* | wc -c)" -gt $((4 << 20)) ] || fail "jobs: the set is below 4 MiB"
expreport "$work/jobs" --uniform 1..32767 --csv "$work/jobs.csv"
cp "$work/stdout" "$work/jobs.table"
for jobs in 1 2 3 7 10 64; do
  expreport "$work/jobs" --uniform 1..32767 --csv "$work/jobs$jobs.csv" --jobs "$jobs"
  cmp -s "$work/stdout" "$work/jobs.table" && cmp -s "$work/jobs.csv" "$work/jobs$jobs.csv" ||
    fail "--jobs $jobs: other bytes than the default"
done

# --- Threads and the order of the rows, pinned by FIFOs that this script
# holds open (read and write, so that expreport's opens never wait): a
# FIFO reads as an empty file once the script closes it, and until then
# the thread reading it waits. t.8 is a regular file of 7 MiB, so that the
# set is not read by one thread for its size.
fifo_set() {  # the sizes whose t.N is a FIFO; the others regular
  rm -rf "$work/fifos" && mkdir "$work/fifos"
  local size
  for size in $sizes; do
    if [[ " $* " == *" $size "* ]]; then
      mkfifo "$work/fifos/t.$size"
    elif [ "$size" -eq 8 ]; then
      yes $'1\r' | head -n 2400000 >"$work/fifos/t.8"
    else
      cp "$work/examples/t.$size" "$work/fifos/"
    fi
  done
}
# until_true SECONDS COMMAND...: polls the command every 10 ms.
until_true() {
  local tries=$(($1 * 100))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.01
  done
}
# --jobs N: never more than N threads, also on a set above 4 MiB. Every
# FIFO but t.8: each thread ends up waiting in one of them.
for jobs in 1 3; do
  fifo_set 6 10 12 14 16 18 20 22 24
  fds=()
  for size in 6 10 12 14 16 18 20 22 24; do
    exec {fd}<>"$work/fifos/t.$size"
    fds+=("$fd")
  done
  # (Without the script's ends of the FIFOs, which would keep them open.)
  (
    for fd in "${fds[@]}"; do exec {fd}>&-; done
    exec "$bin/expreport" "$work/fifos" --jobs "$jobs" >"$work/stdout" 2>"$work/stderr"
  ) &
  pid=$!
  until_true 5 holds "$pid" "$work/fifos/t.6" || fail "--jobs $jobs: t.6 is never opened"
  sleep 0.2  # any other thread opens its FIFO by now
  tasks=("/proc/$pid/task"/*)
  threads=${#tasks[@]}
  [ "$threads" -eq "$jobs" ] || fail "--jobs $jobs: $threads threads"
  # The FIFOs not opened yet would hold their opens for ever: the run
  # ends here.
  kill "$pid"
  wait "$pid" 2>/dev/null
  for fd in "${fds[@]}"; do exec {fd}>&-; done
done
# The rows in the order of the sizes whatever the order in which the
# files end: t.6 ends last, after t.24, which the other thread reads last.
fifo_set 6 24
exec {six}<>"$work/fifos/t.6" {last}<>"$work/fifos/t.24"
"$bin/expreport" "$work/fifos" --jobs 2 --csv - >"$work/stdout" 2>"$work/stderr" {six}>&- {last}>&- &
pid=$!
until_true 5 holds "$pid" "$work/fifos/t.24" || fail "rows' order: t.24 is never opened"
cat "$work/examples/t.24" >&"$last"
exec {last}>&-
# shellcheck disable=SC2016  # expanded by eval, at each try
until_true 5 eval '! holds "$pid" "$work/fifos/t.24"' || fail "rows' order: t.24 is never closed"
cat "$work/examples/t.6" >&"$six"
exec {six}>&-
wait "$pid" || fail "rows' order: exit $?"
[ "$(cut -d, -f1,2 "$work/stdout" | tr '\n' ' ')" = "size,cases 6,100 8,300000 10,100 12,100 14,100 16,100 18,100 20,100 22,100 24,100 " ] ||
  fail "rows' order: $(cut -d, -f1,2 "$work/stdout" | tr '\n' ' ')"

# --- --csv -: the CSV on standard output, no table, the notes on standard error
expreport "$work/lf" --csv -
[ "$rc" -eq 0 ] && [ "$(wc -l <"$work/stdout")" -eq 11 ] && head -n 1 "$work/stdout" | grep -q '^size,cases,' ||
  fail "--csv -: exit $rc, standard output $(head -n 2 "$work/stdout")"
grep -q "LF line ends" "$work/stderr" || fail "--csv -: the notes are not on standard error"
# --svg - likewise: the chart alone on standard output (with --csv FILE
# beside it), the notes on standard error.
if need gnuplot gnuplot-nox; then
  expreport "$work/lf" --svg - --csv "$work/beside.csv"
  [ "$rc" -eq 0 ] && head -c 200 "$work/stdout" | grep -q '<svg' && ! grep -q '^expreport: ' "$work/stdout" &&
    [ "$(wc -l <"$work/beside.csv")" -eq 11 ] && [ ! -e ./- ] ||
    fail "--svg -: exit $rc, standard output $(head -c 100 "$work/stdout")"
  grep -q "LF line ends" "$work/stderr" || fail "--svg -: the notes are not on standard error"
fi

# --- Names with control bytes are shown escaped on standard error, as in
# the table.
expreport "$work/no"$'\e[31m'"such"
[ "$rc" -eq 1 ] && [[ $err == *'"'"$work"'/no\x1B[31msuch": No such file or directory' ]] ||
  fail "a folder name with an escape: exit $rc, message '$err'"

# --- The CSV header -----------------------------------------------------------
header='size,cases,subrounds,pairhalf,pairdiv,pairscan,subrounds_mean,pairhalf_mean,pairdiv_mean,pairscan_mean,subrounds_expected,pairscan_expected,subrounds_sd,pairhalf_sd,pairdiv_sd,pairscan_sd,subrounds_ci95,pairhalf_ci95,pairdiv_ci95,pairscan_ci95,subrounds_wrapped,pairhalf_wrapped,pairdiv_wrapped,pairscan_wrapped,subrounds_expected_outside,pairscan_expected_outside,lone_lf,short_case_zeros,not_integer,outside_16_bits,long_fields,after_ctrl_z,outside_uniform,unread'
[ "$(head -n 1 "$work/report.csv")" = "$header" ] || fail "csv: header $(head -n 1 "$work/report.csv")"
[ "$(wc -l <"$work/report.csv")" -eq 11 ] || fail "csv: not eleven lines"

# --- The SVG: well-formed, its own title, four series, the panel of the
# means minus the expected means with --uniform only; a folder whose name
# holds UTF-8, quotes, a backslash and an ampersand -------------------------
if command -v gnuplot >/dev/null; then
  here=$(pwd)
  cd "$work" || exit 1  # relative folders: the titles do not depend on where $work is
  expreport examples --uniform 1..10 --svg "$work/chart.svg"
  [ "$rc" -eq 0 ] || fail "svg: exit $rc: $err"
  if need xmllint libxml2-utils; then
    xmllint --noout "$work/chart.svg" 2>/dev/null || fail "svg: not well-formed XML"
  fi
  [ "$(grep -m1 '<title>' "$work/chart.svg")" = "<title>expreport: mean count per case, examples</title>" ] ||
    fail "svg: the document's title is $(grep -m1 '<title>' "$work/chart.svg")"
  for m in subrounds pairhalf pairdiv pairscan; do
    grep -q "<title>$m</title>" "$work/chart.svg" || fail "svg: no series $m"
  done
  grep -q "<title>pairscan, expected</title>" "$work/chart.svg" || fail "svg: no expected curve"
  for m in subrounds pairscan; do
    grep -q "<title>$m − expected</title>" "$work/chart.svg" || fail "svg: no $m − expected"
  done
  expreport examples --svg "$work/plain.svg"
  [ "$rc" -eq 0 ] && ! grep -q " − expected</title>" "$work/plain.svg" ||
    fail "svg: exit $rc, or a panel of the expected means without --uniform"

  name="Messreihe München \"A\" \\ it's & co"
  mkdir "$work/$name" && cp "$work/examples"/t.* "$work/$name/"
  expreport "$name" --svg "$work/named.svg"
  [ "$rc" -eq 0 ] || fail "svg of '$name': exit $rc: $err"
  if need xmllint libxml2-utils; then
    xmllint --noout "$work/named.svg" 2>/dev/null || fail "svg of '$name': not well-formed XML"
  fi
  grep -qF '<text>Mean count per case, Messreihe München "A" \ it'"'"'s &amp; co, 100 cases per size' \
    "$work/named.svg" || fail "svg of '$name': the chart's title does not show the name as it is"
  shown='Messreihe München &quot;A&quot; \ it&apos;s &amp; co'
  grep -qF "<title>expreport: mean count per case, $shown</title>" "$work/named.svg" ||
    fail "svg of '$name': the document's title is $(grep -m1 '<title>' "$work/named.svg")"
  cd "$here" || exit 1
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

# --- gnuplot that warns, that fails, and that writes nothing: its standard
# error shown only when it fails, then exit 3 and no chart -------------------
mkdir "$work/fakes"
printf '#!/bin/sh\ncat >/dev/null\necho "fake: cannot draw" >&2\nexit 1\n' >"$work/fakes/gnuplot"
chmod +x "$work/fakes/gnuplot"
PATH="$work/fakes:$PATH" "$bin/expreport" "$work/examples" --svg "$work/failed.svg" >/dev/null 2>"$work/stderr"
rc=$?
[ "$rc" -eq 3 ] && grep -q '^fake: cannot draw$' "$work/stderr" && grep -q 'gnuplot failed' "$work/stderr" &&
  [ ! -e "$work/failed.svg" ] || fail "failing gnuplot: exit $rc, errors '$(cat "$work/stderr")'"
printf '#!/bin/sh\ncat >/dev/null\nexit 0\n' >"$work/fakes/gnuplot"
echo "an older chart" >"$work/silent.svg"
PATH="$work/fakes:$PATH" "$bin/expreport" "$work/examples" --svg "$work/silent.svg" >/dev/null 2>"$work/stderr"
rc=$?
[ "$rc" -eq 3 ] && grep -q 'gnuplot ended without an error but wrote no chart' "$work/stderr" &&
  ! grep -q 'exit status' "$work/stderr" && [ ! -e "$work/silent.svg" ] ||
  fail "silent gnuplot: exit $rc, errors '$(cat "$work/stderr")'"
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
  expreport "$work/broken" --csv "$work/report.csv"
  [ "$rc" -eq 1 ] || fail "$case t.$size: exit $rc, expected 1"
  grep -q "^  $size  t.$size: [a-z, ]*[0-9]*[a-z ]*; $report\$" "$work/stdout" ||
    fail "$case t.$size: no row saying that the programs stop with '$report'"
  [ "$case" != folder ] || grep -q "^  16  t.16: a folder, not a file; " "$work/stdout" ||
    fail "folder t.16: the row does not say it is a folder"
  tr '\n' ' ' <"$work/stdout" | tr -s ' ' | grep -q "stop at size $size with that report and exit code $code" ||
    fail "$case t.$size: the note does not give exit code $code"
  [ "$(table_figures "$work/stdout" | wc -l)" -eq 9 ] || fail "$case t.$size: the other sizes are not all reported"
  # The CSV row: empty but for the size and why (the code, and open or
  # read), as the report says.
  token=$(sed -n 's/^Runtime error \([0-9]*\) at 0001:.*/\1 open/p; s/^Runtime error \([0-9]*\) at 0002:.*/\1 read/p' <<<"$report")
  [ -n "$token" ] && [ "$(grep "^$size," "$work/report.csv")" = "$size$(printf ',%.0s' $(seq 33))$token" ] ||
    fail "$case t.$size: CSV row $(grep "^$size," "$work/report.csv"), report $report"
done
# A missing file and an output that cannot be written: the output's 3.
rm -rf "$work/broken" && cp -r "$work/examples" "$work/broken" && rm "$work/broken/t.14"
expreport "$work/broken" --csv "$work/no/such/folder/r.csv"
[ "$rc" -eq 3 ] || fail "a missing t.14 and a CSV that cannot be written: exit $rc, expected 3"

# --- Names that are not files: their labels, and a device said at once ----
rm -rf "$work/names" && cp -r "$work/examples" "$work/names"
ln -sf /nonexistent/t.8 "$work/names/t.8"
rm "$work/names/t.10" && ln -s t.10 "$work/names/t.10"
rm "$work/names/t.24" && ln -s /dev/null "$work/names/t.24"
expreport "$work/names" --strict
[ "$rc" -eq 1 ] && grep -q "^   8  t.8: a symbolic link to a missing file; Runtime error 002" "$work/stdout" &&
  grep -q "^  10  t.10: a loop of symbolic links; Runtime error 003" "$work/stdout" &&
  grep -q "t.24 is a character device (a link to /dev/null), not a regular file: it is read until it ends" \
    "$work/stderr" && tr '\n' ' ' <"$work/stdout" | tr -s ' ' | grep -q "t.24: is a character device" ||
  fail "names that are not files: exit $rc, $(grep -E '^ +(8|10) ' "$work/stdout"), '$err'"

# An empty t.14, a t.8 of 50 cases among files of 100: notes, so --strict.
rm -rf "$work/counts" && cp -r "$work/examples" "$work/counts"
: >"$work/counts/t.14"
head -n 400 "$work/examples/t.8" >"$work/counts/t.8"
expreport "$work/counts" --strict
[ "$rc" -eq 5 ] && tr '\n' ' ' <"$work/stdout" | tr -s ' ' >"$work/notes" &&
  grep -q "t.14: holds no case" "$work/notes" &&
  grep -q "t.8: has 50 cases where the other files have 100: .* 0.50 times its mean" "$work/notes" ||
  fail "case counts: exit $rc, $(sed -n '/^What/,$p' "$work/stdout")"

# --- No case in any file: --svg exits 6 and leaves no older chart ------------
mkdir "$work/empty"
for size in $sizes; do : >"$work/empty/t.$size"; done
echo "an older chart" >"$work/c.svg"
expreport "$work/empty" --svg "$work/c.svg"
[ "$rc" -eq 6 ] && [ ! -e "$work/c.svg" ] && grep -q 'no test set holds a case' "$work/stderr" ||
  fail "ten empty files with --svg: exit $rc, $(ls "$work/c.svg" 2>&1), '$err'"
expreport "$work/empty"
[ "$rc" -eq 0 ] || fail "ten empty files without --svg: exit $rc"

# --- A folder without any t.N: one line, exit 1 --------------------------------
mkdir "$work/none"
expreport "$work/none"
[ "$rc" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && [ ! -s "$work/stdout" ] ||
  fail "a folder without test files: exit $rc, $(wc -l <"$work/stdout") lines of output, '$err'"

# --- Outputs that cannot be written: exit 3 and one line naming each -----------
for output in "--csv $work/no/such/folder/r.csv" "--svg $work/no/such/folder/r.svg"; do
  # shellcheck disable=SC2086  # the words are the arguments
  expreport "$work/examples" $output
  [ "$rc" -eq 3 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && [[ $err == *"cannot write $work/no/such/folder/"* ]] ||
    fail "'$output': exit $rc, message '$err'"
done
"$bin/expreport" "$work/examples" >/dev/full 2>"$work/stderr"
rc=$?
[ "$rc" -eq 3 ] && grep -q 'cannot write the table' "$work/stderr" || fail "table to /dev/full: exit $rc"

# --- Bad usage: one line on standard error, exit 2, nothing else -------------
for args in "--bogus" "a b" "--csv" "--uniform 1-10" "--uniform 10..1" "--uniform 0..40000" "--svg=" \
  "--csv a --csv b" "--strict --strict" "--jobs 0" "--csv - --svg -"; do
  # shellcheck disable=SC2086  # the words are the arguments
  expreport $args
  [ "$rc" -eq 2 ] || fail "usage '$args': exit $rc, expected 2"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "usage '$args': standard error is not one line"
  [ ! -s "$work/stdout" ] || fail "usage '$args': something on standard output"
done
expreport --help
[ "$rc" -eq 0 ] && head -n 1 "$work/stdout" | grep -q '^usage: expreport ' || fail "--help"
expreport --version
[ "$rc" -eq 0 ] && grep -qx 'expreport [0-9]*\.[0-9]*\.[0-9]*' "$work/stdout" || fail "--version: $(cat "$work/stdout")"
expreport "$work/nonexistent"
[ "$rc" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "a missing folder: exit $rc"

finish "expreport scenarios"
