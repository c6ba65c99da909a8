#!/usr/bin/env bash
# The experiment programs at scale, side by side with the reference reader
# (bench/reference.cpp). Writes test sets of 100, 10,000 and 1,000,000 cases
# per size with gentests into a temporary folder, checks that every program
# and the reference print the same bytes and exit with 0 on each set, then
# times them in turn (standard input and output on /dev/null) and prints,
# per set and program: the median seconds of both, the median of the
# round-by-round ratios program/reference (wall and processor time), the
# program's MB/s and the peak resident sets. The 100-case set is the
# standard run of the bundled examples/ (start-up included).
#
# usage: bench/scale.sh [BENCH_TREE]   (default: build/bench-tree, as make bench builds it)
# ROUNDS (default 5) sets the timed rounds of the large sets; the 100-case
# set always takes 41, its runs being short.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$top/build/bench-tree}" && pwd)
rounds=${ROUNDS:-5}
programs=(subrounds pairhalf pairdiv pairscan)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_set() {  # cases folder
  mkdir -p "$2"
  "$tree/bin/gentests" "$2" --cases "$1" >/dev/null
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

printf '%-9s %-9s %9s %9s %7s %7s %8s %9s %9s\n' cases program 'prog s' 'ref s' ratio \
  'cpu r.' 'MB/s' 'prog KiB' 'ref KiB'
for cases in 100 10000 1000000; do
  dir=$work/set$cases
  if [ "$cases" = 100 ]; then
    mkdir -p "$dir" && cp "$top"/examples/t.* "$dir"/
    n=41
  else
    make_set "$cases" "$dir"
    n=$rounds
  fi
  bytes=$(cat "$dir"/t.* | wc -c)
  for program in "${programs[@]}"; do
    check_same "$dir" "$program"
    line=$("$tree/bench/timerun" "$n" "$dir" "$tree/bin/$program" :: \
      "$tree/bench/reference" "$program")
    wall=$(field a_wall "$line")
    printf '%-9s %-9s %9.4f %9.4f %7s %7s %8.0f %9s %9s\n' "$cases" "$program" "$wall" \
      "$(field b_wall "$line")" "$(field ratio_wall "$line")" "$(field ratio_cpu "$line")" \
      "$(awk -v b="$bytes" -v s="$wall" 'BEGIN { print b / s / 1e6 }')" \
      "$(field a_rss "$line")" "$(field b_rss "$line")"
  done
  rm -rf "$dir"
done
echo "ratio: median of program/reference wall time over rounds run in turn; cpu r.: the same"
echo "for user + system time; MB/s: the test files' bytes over the program's wall time."
