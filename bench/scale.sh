#!/usr/bin/env bash
# The experiment programs at scale, side by side with the reference reader
# (bench/reference.cpp) and the reading floor (bench/floor.cpp: the
# programs' own reading path with a trivial measure). Writes test sets with
# gentests into a temporary folder: 10,000 and 1,000,000 cases per size of
# values 1..9, and 200,000 cases per size of values 1..32767; checks that
# every program and the reference print the same bytes and exit with 0 on
# each set, then times program, reference and floor in turn (standard input
# and output on /dev/null) and prints, per set and program: the median
# seconds of the three, the medians of the round-by-round ratios
# program/reference and program/floor (wall time; processor time for the
# floor too), the program's MB/s and its peak resident set. The 100-case
# set is the standard run of the bundled examples/ (start-up included).
#
# usage: bench/scale.sh [BENCH_TREE]   (default: build/bench-tree, as make bench builds it)
# ROUNDS (default 5) sets the timed rounds of the large sets; the 100-case
# set always takes 41, its runs being short. SETS (default "100 10000
# 1000000 200000w") picks the sets; a trailing w means values 1..32767.
# Then, per set, expreport over the same folder (--jobs 1, and its default
# of one job per processor) side by side with the slowest of the four
# programs on that set: seconds, the median of the round-by-round ratios,
# MB/s and peak resident set; its figures are checked against the
# programs' first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$top/build/bench-tree}" && pwd)
rounds=${ROUNDS:-5}
sets=${SETS:-100 10000 1000000 200000w}
# The experiment programs, from the bench tree's list ("NAME KIND" a line).
list=$tree/programs.txt
if [ ! -f "$list" ]; then
  echo "scale.sh: $list is missing: $tree is not a configured build tree" >&2
  exit 1
fi
mapfile -t programs < <(awk '$2 == "experiment" { print $1 }' "$list")
if [ ${#programs[@]} -eq 0 ]; then
  echo "scale.sh: $list names no experiment program" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_set() {  # cases max folder
  mkdir -p "$3"
  "$tree/bin/gentests" "$3" --cases "$1" --max "$2" >/dev/null
}

# Same bytes and exit code 0 from the program and the reference.
check_same() {  # folder program
  local out=$work/out
  (cd "$1" && "$tree/bin/$2" </dev/null >"$out.program") || {
    echo "scale.sh: $2 failed on $1" >&2; exit 1; }
  (cd "$1" && "$tree/bench/reference" "$2" </dev/null >"$out.reference") || {
    echo "scale.sh: the reference failed on $1" >&2; exit 1; }
  cmp -s "$out.program" "$out.reference" || {
    echo "scale.sh: $2 and the reference differ on $1" >&2; exit 1; }
}

field() {  # key line
  sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}

# expreport's printed figures on a set equal the four programs' lines.
check_expreport() {  # folder
  local out=$work/out program columns=()
  "$tree/bin/expreport" "$1" --csv "$out.csv" >/dev/null || {
    echo "scale.sh: expreport failed on $1" >&2; exit 1; }
  for program in "${programs[@]}"; do
    (cd "$1" && "$tree/bin/$program" </dev/null) | tr -d '\r' | LC_ALL=C sed 's/.*= *//' >"$out.$program"
    columns+=("$out.$program")
  done
  # The CSV's columns from the third on: the figures of the programs.
  paste -d, "${columns[@]}" >"$out.programs"
  tail -n +2 "$out.csv" | cut -d, -f3-$((2 + ${#programs[@]})) | cmp -s - "$out.programs" || {
    echo "scale.sh: expreport's figures differ from the programs' on $1" >&2; exit 1; }
}

expreport_rows=""
printf '%-9s %-8s %-9s %8s %8s %8s %6s %7s %7s %6s %8s\n' cases values program 'prog s' \
  'ref s' 'floor s' '/ref' '/floor' 'cpu/fl.' 'MB/s' 'prog KiB'
for set in $sets; do
  cases=${set%w}
  max=9
  [ "$set" != "$cases" ] && max=32767
  dir=$work/set$set
  if [ "$cases" = 100 ]; then
    mkdir -p "$dir" && cp "$top"/examples/t.* "$dir"/
    n=41
    values=examples
  else
    make_set "$cases" "$max" "$dir"
    n=$rounds
    values=1..$max
  fi
  bytes=$(cat "$dir"/t.* | wc -c)
  slowest=""
  slowest_wall=0
  for program in "${programs[@]}"; do
    check_same "$dir" "$program"
    line=$("$tree/bench/timerun" "$n" "$dir" "$tree/bin/$program" :: \
      "$tree/bench/reference" "$program" :: "$tree/bench/floor")
    wall=$(field a_wall "$line")
    printf '%-9s %-8s %-9s %8.4f %8.4f %8.4f %6s %7s %7s %6.0f %8s\n' "$cases" "$values" \
      "$program" "$wall" "$(field b_wall "$line")" "$(field c_wall "$line")" \
      "$(field ratio_wall "$line")" "$(field ratio_c_wall "$line")" \
      "$(field ratio_c_cpu "$line")" \
      "$(awk -v b="$bytes" -v s="$wall" 'BEGIN { print b / s / 1e6 }')" \
      "$(field a_rss "$line")"
    if awk -v a="$wall" -v b="$slowest_wall" 'BEGIN { exit !(a > b) }'; then
      slowest=$program
      slowest_wall=$wall
    fi
  done
  check_expreport "$dir"
  for jobs in 1 default; do
    args=("$tree/bin/expreport" . --csv /dev/null)
    [ "$jobs" = default ] || args+=(--jobs "$jobs")
    line=$("$tree/bench/timerun" "$n" "$dir" "${args[@]}" :: "$tree/bin/$slowest")
    wall=$(field a_wall "$line")
    expreport_rows+=$(printf '%-9s %-8s %-9s %8.4f %-9s %8.4f %9s %6.0f %8s' "$cases" "$values" \
      "$jobs" "$wall" "$slowest" "$(field b_wall "$line")" "$(field ratio_wall "$line")" \
      "$(awk -v b="$bytes" -v s="$wall" 'BEGIN { print b / s / 1e6 }')" "$(field a_rss "$line")")
    expreport_rows+=$'\n'
  done
  rm -rf "$dir"
done
echo "/ref, /floor: medians of program/reference and program/floor wall time over rounds run"
echo "in turn; cpu/fl.: the same for user + system time; MB/s: the test files' bytes over the"
echo "program's wall time."
echo
echo "expreport over each set (--jobs 1 and the default, $(nproc) processors here) against the"
echo "slowest of the four programs on that set, run in turn:"
printf '%-9s %-8s %-9s %8s %-9s %8s %9s %6s %8s\n' cases values jobs 'exp. s' slowest 'prog s' \
  '/slowest' 'MB/s' 'exp. KiB'
printf '%s' "$expreport_rows"
