# shellcheck shell=bash
# Shared by the end-to-end scripts (sourced), as coreutils' tests/init.sh
# is: a scratch folder $work that is removed at the end; `fail MESSAGE`
# (one line starting with FAIL and $fail_prefix, and counted) and `finish
# WHAT` (exit 1 after any failure, else one line saying that WHAT passed);
# the helpers that run a program and check its exit status and output;
# `read_programs`, the build tree's list of programs; the test-file sizes
# and the average line of the experiment programs.
#
# Nothing that a script starts outlives it, however it ends. Every process
# it starts inherits the mark NUMCON_TEST_SCRATCH=$work in its environment
# (tmux servers, which detach into sessions of their own, and the programs
# in their panes too), and a watchdog kills every marked process left once
# the script is gone: a shell without the mark, of a session of its own (a
# Ctrl-C at the terminal does not reach it), whose parent is gone at once
# (setsid --fork), so that CTest's kill of the test's process tree passes
# it by. It reads a pipe from the script: the line "done" at the script's
# normal end (its EXIT trap, which removes $work) has it look once and go,
# a few milliseconds after; meanwhile it looks every 0.2 s whether the
# script is still there, and when the script has gone without a word
# (SIGKILL, as CTest sends at a test's timeout) it also removes $work.
work=$(mktemp -d)
export NUMCON_TEST_SCRATCH=$work

# sweep_marked SCRATCH [ROUNDS]: kills every process marked with SCRATCH
# but this shell, and then (up to ROUNDS rounds in all, default 5) those
# that they started meanwhile. (A process listed but gone is a finished
# one, such as the grep that looked.)
sweep_marked() {
  local marked path pid pids=() killed=" " round
  for ((round = 0; round < ${2:-5}; round++)); do
    marked=$(grep -lzxF "NUMCON_TEST_SCRATCH=$1" /proc/[0-9]*/environ 2>/dev/null)
    pids=()
    for path in $marked; do
      pid=${path#/proc/}
      pid=${pid%/environ}
      [ "$pid" != "$$" ] && [[ $killed != *" $pid "* ]] && [ -d "/proc/$pid" ] && pids+=("$pid")
    done
    [ ${#pids[@]} -gt 0 ] || return 0
    kill -KILL "${pids[@]}" 2>/dev/null
    killed+="${pids[*]} "
  done
}

# started PID: the start time of process PID (in clock ticks since boot),
# which tells it from a later process of the same number; nothing for a
# process that has ended (a zombie too, which its parent may reap late).
started() {
  local line fields
  read -r line <"/proc/$1/stat" || return 1
  read -r -a fields <<<"${line##*) }"
  [ "${fields[0]}" != Z ] && echo "${fields[19]}"
}

# watch_script PID START SCRATCH: the watchdog, its standard input the
# script's pipe (at its end of file, the script and all that held the pipe
# are gone). At the normal end what is left, if anything, waits for
# something: one round is enough.
watch_script() {
  local line=''
  until read -r -t 0.2 line; [ $? -le 128 ]; do
    [ "$(started "$1" 2>/dev/null)" = "$2" ] || break
  done
  if [ "$line" = 'done' ]; then
    sweep_marked "$3" 1
  else
    sweep_marked "$3"
    rm -rf "$3"
  fi
}

read -r script_stat <"/proc/$$/stat"
read -r -a script_fields <<<"${script_stat##*) }"
exec {watchdog_pipe}> >(exec env -u NUMCON_TEST_SCRATCH setsid --fork bash -c \
  "$(declare -f sweep_marked started watch_script)"'; watch_script "$@"' \
  watchdog "$$" "${script_fields[19]}" "$work" >/dev/null 2>&1)

end_of_script() {
  rm -rf "$work"
  trap '' PIPE  # a watchdog gone already
  echo 'done' >&"$watchdog_pipe"
}
trap end_of_script EXIT
failures=0
# shellcheck disable=SC2034  # for the scripts that source this
sizes="6 8 10 12 14 16 18 20 22 24"

fail() {
  echo "FAIL ${fail_prefix:-}$*"
  failures=$((failures + 1))
}

# need COMMAND PACKAGE: true when COMMAND is on the PATH, else a failure
# that names the Debian package holding it.
need() {
  command -v "$1" >/dev/null && return 0
  fail "$1 is missing: install the package $2 (scripts/install-deps installs it)"
  return 1
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: pass"
}

# build_mark BINDIR [VAR]: eight hex digits (a hash of the absolute path)
# that name the build tree whose bin/ is BINDIR, printed or put in the
# variable VAR. The names of its tests' tmux servers carry them, so that
# they are told from another tree's.
build_mark() {
  local here=$PWD tree hash=2166136261 i byte LC_ALL=C
  CDPATH='' cd -P -- "$1/.." && tree=$PWD && cd "$here" || return 1
  # FNV-1a over the bytes of the path, without a process of its own.
  for ((i = 0; i < ${#tree}; i++)); do
    printf -v byte '%d' "'${tree:i:1}"
    hash=$(((hash ^ (byte & 255)) * 16777619 & 0xffffffff))
  done
  if [ $# -gt 1 ]; then printf -v "$2" '%08x' "$hash"; else printf '%08x\n' "$hash"; fi
}

# read_programs BINDIR: the arrays experiment_programs, screen_programs
# and tool_programs, the programs of each kind in the order of the list
# that the build tree of BINDIR writes, BINDIR/../programs.txt ("NAME
# KIND" a line). A missing list, a line of another form, or a kind without
# a program ends the script with a failure: a loop over no program would
# pass and test nothing.
read_programs() {
  local list=$1/../programs.txt odd
  if [ ! -f "$list" ]; then
    fail "$list is missing: $1 is not the bin folder of a configured build tree"
    exit 1
  fi
  odd=$(awk 'NF != 2 || $2 !~ /^(experiment|screen|tool)$/ { print "line " NR ": \"" $0 "\"" }' "$list")
  if [ -n "$odd" ]; then
    fail "$list: not \"NAME KIND\" with a kind of experiment, screen, tool: $odd"
    exit 1
  fi
  # shellcheck disable=SC2034  # for the scripts that source this
  {
    mapfile -t experiment_programs < <(awk '$2 == "experiment" { print $1 }' "$list")
    mapfile -t screen_programs < <(awk '$2 == "screen" { print $1 }' "$list")
    mapfile -t tool_programs < <(awk '$2 == "tool" { print $1 }' "$list")
  }
  if [ ${#experiment_programs[@]} -eq 0 ] || [ ${#screen_programs[@]} -eq 0 ] ||
    [ ${#tool_programs[@]} -eq 0 ]; then
    fail "$list lists ${#experiment_programs[@]} experiment, ${#screen_programs[@]} screen" \
      "and ${#tool_programs[@]} tool programs: none of a kind"
    exit 1
  fi
}

# run COMMAND...: runs COMMAND (a program or a function; standard input is
# run's own) with its standard output in $work/stdout and its standard
# error in $work/stderr; sets rc to its exit status, and out and err to the
# two texts.
run() {
  "$@" >"$work/stdout" 2>"$work/stderr"
  rc=$?
  # shellcheck disable=SC2034  # for the scripts that source this
  {
    out=$(<"$work/stdout")
    err=$(<"$work/stderr")
  }
}

# gone_within SECONDS PID: true as soon as process PID has ended (looked
# at every 10 ms), false if it still runs after SECONDS.
gone_within() {
  local tick
  for ((tick = 0; tick < $1 * 100; tick++)); do
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.01
  done
  ! kill -0 "$2" 2>/dev/null
}

# in_dir DIR PROGRAM ARG...: PROGRAM run with DIR as its current folder.
in_dir() { (cd "$1" && shift && exec "$@"); }

# expect_exit NAME CODE [STATUS]: the exit status STATUS (default $rc) is
# CODE, else a failure.
expect_exit() {
  local status=${3:-$rc}
  [ "$status" -eq "$2" ] && return 0
  fail "$1: exit $status, expected $2"
  return 1
}

# compare NAME EXPECTED ACTUAL: the two files hold the same bytes, else a
# failure followed by their first differences: as lines of text when both
# are plain text, else as od -c shows them (CR, Ctrl-Z and the code page
# 866 bytes readable).
compare() {
  cmp -s "$2" "$3" && return 0
  fail "$1: output differs"
  if LC_ALL=C grep -q '[^[:print:][:blank:]]' "$2" "$3"; then
    diff <(od -c "$2") <(od -c "$3") | head -20
  else
    diff -u "$2" "$3" | tail -n +3 | head -20
  fi
  return 1
}

# expect_empty NAME FILE [WHAT]: FILE holds nothing, else a failure that
# shows its first bytes; WHAT names it in the message (default: the file's
# name).
expect_empty() {
  [ ! -s "$2" ] && return 0
  fail "$1: ${3:-$(basename "$2")} is not empty: $(head -c 200 "$2" | od -c | head -4)"
  return 1
}

# expect_output NAME CODE EXPECTED: after `run`, its exit status is CODE
# and its standard output the bytes of the file EXPECTED; the standard
# error is shown when either is not.
expect_output() {
  expect_exit "$1" "$2" && compare "$1" "$3" "$work/stdout" && return 0
  [ ! -s "$work/stderr" ] || echo "  standard error: $(head -c 500 "$work/stderr")"
  return 1
}

# check_run NAME CODE EXPECTED COMMAND...: `run COMMAND...`, then
# `expect_output NAME CODE EXPECTED`.
check_run() {
  local name=$1 code=$2 expected=$3
  shift 3
  run "$@"
  expect_output "$name" "$code" "$expected"
}

# holds PID PATH: one of the descriptors of process PID is open on PATH.
holds() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd")" = "$2" ] && return 0
  done
  return 1
}

# The average line of the experiment programs in code page 866: its words
# before the size and before the value (for patterns), and `average_line
# SIZE VALUE`, the whole line with the size in 3 columns and the value in 6.
average_words=$'\x91\xe0. \xe7\xa8\xe1\xab\xae \xa8\xe2\xa5\xe0\xa0\xe6\xa8\xa9 \xa4\xab\xef'
average_equals=$'\xed\xab\xa5\xac\xa5\xad\xe2\xae\xa2='
average_line() { printf '%s%3d %s%6s\r\n' "$average_words" "$1" "$average_equals" "$2"; }
