#!/usr/bin/env bash
# The programs of one build against those of the native build, byte for
# byte: the four experiment programs, expreport, gentests and realcalc, on
# the bundled examples and on generated sets (values 1..9, 1..32767, -3..3
# and the whole 16-bit range), and the experiment programs on a folder
# without test files. Every output and exit code must be the same. The
# other build's programs run through RUNNER (qemu-user for another
# processor, or for a processor model of this one). The experiment
# programs are those of the native build tree's list.
# usage: compare.sh NATIVE_BIN OTHER_BIN LABEL [RUNNER...]
# Prints a FAIL line per difference and then "LABEL: N passed, N failed".
set -u
native=$(cd "$1" && pwd)
other=$(cd "$2" && pwd)
label=$3
shift 3
runner=("$@")
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../e2e_lib.sh
. "$top/tests/e2e_lib.sh"
read_programs "$native"
fail_prefix="$label: "
passed=0

# same WHAT FILE...: each FILE of the native run ($work/n) equals the
# other one's ($work/o); one failure at the first that differs.
same() {
  local what=$1 f
  shift
  for f in "$@"; do
    compare "$what: $f" "$work/n/$f" "$work/o/$f" || return
  done
  passed=$((passed + 1))
}

# run_side SIDE DIR PROGRAM ARGS...: the program of one side in DIR, standard
# input from $work/stdin, its output, errors and exit code in $work/SIDE.
run_side() {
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
  run_side n "$@"
  run_side o "$@"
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
    run_side n "$dir" gentests . "${args[@]}"
    run_side o "$work/other-set" gentests . "${args[@]}"
    files=()
    for n in $sizes; do
      cp "$dir/t.$n" "$work/n/t.$n" && cp "$work/other-set/t.$n" "$work/o/t.$n"
      files+=("t.$n")
    done
    same "gentests $set" out err rc "${files[@]}"
  fi
  for program in "${experiment_programs[@]}"; do
    both "$program on $set" "$dir" "$program"
  done
  uniform=()
  [ "$set" != examples ] && uniform=(--uniform "$set")
  run_side n "$dir" expreport . --csv "$work/n/csv" "${uniform[@]}"
  run_side o "$dir" expreport . --csv "$work/o/csv" "${uniform[@]}"
  same "expreport on $set" out err rc csv
done

# No test files: the stop on the missing file.
rm -rf "$work/set" && mkdir "$work/set"
for program in "${experiment_programs[@]}"; do
  both "$program without test files" "$work/set" "$program"
done

cp "$top/tests/realcalc/commands.txt" "$work/stdin"
both "realcalc" "$work" realcalc

echo "$label: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
