#!/usr/bin/env bash
# The programs of one build against those of the native build, byte for
# byte: the four experiment programs, expreport, gentests and realcalc, on
# the bundled examples and on generated sets (values 1..9, 1..32767, -3..3
# and the whole 16-bit range), and the experiment programs on a folder
# without test files. Every output and exit code must be the same. The
# other build's programs run through RUNNER (qemu-user for another
# processor, or for a processor model of this one).
# usage: compare.sh NATIVE_BIN OTHER_BIN LABEL [RUNNER...]
# Prints a FAIL line per difference and then "LABEL: N passed, N failed".
set -u
native=$(cd "$1" && pwd)
other=$(cd "$2" && pwd)
label=$3
shift 3
runner=("$@")
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# same WHAT FILE...: each FILE of the native run ($work/n) equals the
# other one's ($work/o).
same() {
  local what=$1 f
  shift
  for f in "$@"; do
    if ! cmp -s "$work/n/$f" "$work/o/$f"; then
      echo "FAIL $label: $what: $f differs"
      failed=$((failed + 1))
      return
    fi
  done
  passed=$((passed + 1))
}

# run SIDE DIR PROGRAM ARGS...: the program of one side in DIR, standard
# input from $work/stdin, its output, errors and exit code in $work/SIDE.
run() {
  local side=$1 dir=$2 program=$3
  shift 3
  local prefix=() bin=$native
  if [ "$side" = o ]; then
    prefix=("${runner[@]}")
    bin=$other
  fi
  (cd "$dir" && "${prefix[@]}" "$bin/$program" "$@" <"$work/stdin" >"$work/$side/out" \
    2>"$work/$side/err"; echo $? >"$work/$side/rc")
}

both() {  # WHAT DIR PROGRAM ARGS...
  local what=$1
  shift
  run n "$@"
  run o "$@"
  same "$what" out err rc
}

mkdir -p "$work/n" "$work/o"
: >"$work/stdin"

sets=(examples 1..9 1..32767 -3..3 -32768..32767)
for set in "${sets[@]}"; do
  dir=$work/set
  rm -rf "$dir" "$work/other-set" && mkdir -p "$dir" "$work/other-set"
  if [ "$set" = examples ]; then
    cp "$top"/examples/t.* "$dir"/
  else
    args=("--cases" 3000 "--min" "${set%..*}" "--max" "${set#*..}" "--seed" 7)
    # gentests of both sides write the same files, say the same and end
    # the same way.
    run n "$dir" gentests . "${args[@]}"
    run o "$work/other-set" gentests . "${args[@]}"
    for n in 6 8 10 12 14 16 18 20 22 24; do
      cp "$dir/t.$n" "$work/n/t.$n" && cp "$work/other-set/t.$n" "$work/o/t.$n"
    done
    same "gentests $set" out err rc t.6 t.8 t.10 t.12 t.14 t.16 t.18 t.20 t.22 t.24
  fi
  for program in subrounds pairhalf pairdiv pairscan; do
    both "$program on $set" "$dir" "$program"
  done
  uniform=()
  [ "$set" != examples ] && uniform=(--uniform "$set")
  run n "$dir" expreport . --csv "$work/n/csv" "${uniform[@]}"
  run o "$dir" expreport . --csv "$work/o/csv" "${uniform[@]}"
  same "expreport on $set" out err rc csv
done

# No test files: the stop on the missing file.
rm -rf "$work/set" && mkdir "$work/set"
for program in subrounds pairhalf pairdiv pairscan; do
  both "$program without test files" "$work/set" "$program"
done

cp "$top/tests/realcalc/commands.txt" "$work/stdin"
both "realcalc" "$work" realcalc

echo "$label: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
