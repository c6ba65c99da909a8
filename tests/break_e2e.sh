#!/usr/bin/env bash
# The break and the ending signals at any moment, without a terminal: each
# program reads a data file that never ends (/dev/zero, a FIFO whose writer
# is silent, a FIFO that nobody opens for writing), one so large that it
# might as well not (a sparse regular file of 8 GiB, which the programs
# read through their read-ahead), or waits for its last line on a silent
# FIFO, and the signal comes after a moment. SIGINT ends it with 255, no
# report, and exactly the bytes written before it; SIGTERM and SIGQUIT end
# it by the signal. Each ends within the bound (five times the 0.2 s aimed
# at, for loaded machines).
# usage: break_e2e.sh BINDIR
set -u
bin=$(cd "$1" && pwd)
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
read_programs "$bin"
bound_ms=1000
ulimit -c 0  # SIGQUIT leaves no core file

# The experiment programs read t.6 (one case) and then t.8, every other
# test file empty; minstep reads inp1.txt (106 readings).
prepare() {
  rm -rf "$work/run" && mkdir "$work/run"
  for n in $sizes; do : >"$work/run/t.$n"; done
  printf '5\r\n3\r\n5\r\n5\r\n1\r\n3\r\n' >"$work/run/t.6"
  for i in $(seq 106); do printf 'x%03d %d\r\n' "$i" "$i"; done >"$work/run/inp1.txt"
}

data_file() { if [ "$1" = minstep ]; then echo inp1.txt; else echo t.8; fi; }

# launch PROGRAM: in $work/run, in the background, standard input
# $work/in, standard output $work/out; sets $pid, what to wait for, and
# $target, the program's own process. minstep runs without a controlling
# terminal (setsid -w, which may start it as its child and passes its exit
# status on).
launch() {
  if [ "$1" = minstep ]; then
    (cd "$work/run" && exec setsid -w "$bin/$1" <"$work/in" >"$work/out" 2>/dev/null) &
  else
    (cd "$work/run" && exec "$bin/$1" <"$work/in" >"$work/out" 2>/dev/null) &
  fi
  pid=$!
  target=$pid
}

# The program's process: $pid itself, or the child that setsid started.
find_target() {
  [ "$(readlink "/proc/$target/exe")" = "$bin/$1" ] && return 0
  local stat
  for stat in /proc/[0-9]*/stat; do
    read -r -a fields <"$stat" 2>/dev/null || continue
    if [ "${fields[3]}" = "$pid" ]; then
      target=${fields[0]}
      return 0
    fi
  done
  return 1
}

# settled PROGRAM KIND: the program is where KIND keeps it for ever (or,
# sparse, for a long while): its data file open, or (stdin) asleep after
# the last test file is closed. (Descriptors that the test runner passed
# on are among the program's too.)
settled() {
  find_target "$1" || return 1
  if [ "$2" = stdin ]; then
    ! holds "$target" "$work/run/t.24" && holds "$target" "$work/in" &&
      grep -q '^State:.S' "/proc/$target/status"
  else
    holds "$target" /dev/zero || holds "$target" "$work/run/$(data_file "$1")"
  fi
}

# expect_before PROGRAM KIND FILE: $work/expected, what the program writes
# before the endless part: its whole output when it waits for its last
# line, else its output when FILE is missing, less the report (33 bytes).
expect_before() {
  if [ "$2" = stdin ]; then
    (cd "$work/run" && setsid -w "$bin/$1" </dev/null >"$work/expected" 2>/dev/null)
  else
    rm -f "$work/run/$3"
    (cd "$work/run" && setsid -w "$bin/$1" </dev/null 2>/dev/null | head -c -33 >"$work/expected")
  fi
}

# signal_case PROGRAM KIND SIGNAL
signal_case() {
  local p=$1 kind=$2 sig=$3 name="$1/$2/$3" file writer='' code
  file=$(data_file "$p")
  prepare
  expect_before "$p" "$kind" "$file"
  rm -f "$work/in" && : >"$work/in"
  case $kind in
    zero) ln -s /dev/zero "$work/run/$file" ;;
    sparse) truncate -s 8G "$work/run/$file" ;;
    silent)
      mkfifo "$work/run/$file"
      { exec sleep 30 >"$work/run/$file"; } &
      writer=$!
      ;;
    unopened) mkfifo "$work/run/$file" ;;
    stdin)
      rm "$work/in" && mkfifo "$work/in"
      { exec sleep 30 >"$work/in"; } &
      writer=$!
      ;;
  esac
  launch "$p"
  local i
  for i in $(seq 250); do settled "$p" "$kind" && break; sleep 0.02; done
  settled "$p" "$kind" || fail "$name: never reached its endless part"
  sleep 0.1
  # A program that does not end within 10 s is killed: its watchdog is a
  # sleep of 10 s, waited for beside it.
  sleep 10 &
  local dog=$! start end rc first
  start=$(date +%s%N)
  kill -s "$sig" "$target"
  wait -n -p first "$pid" "$dog"
  rc=$?
  if [ "$first" = "$dog" ]; then
    kill -KILL "$target" 2>/dev/null
    wait "$pid"
    rc=$?
  fi
  end=$(date +%s%N)
  kill "$dog" 2>/dev/null
  [ -z "$writer" ] || kill "$writer" 2>/dev/null
  wait 2>/dev/null
  code=$((128 + $(kill -l "$sig")))
  [ "$sig" = INT ] && code=255
  expect_exit "$name" "$code"
  [ $(((end - start) / 1000000)) -le "$bound_ms" ] ||
    fail "$name: ended $(((end - start) / 1000000)) ms after the signal"
  # What was written before the break, and nothing else.
  [ "$sig" != INT ] || compare "$name" "$work/expected" "$work/out"
}

kinds="zero silent unopened sparse stdin"
for p in "${experiment_programs[@]}" minstep; do
  for kind in $kinds; do signal_case "$p" "$kind" INT; done
done
# The other ending signals take their default action, alike for every
# program (the screen console's handlers for them, installed only at a
# terminal, are tried in tmux).
for kind in $kinds; do
  for sig in TERM QUIT; do signal_case subrounds "$kind" "$sig"; done
done

finish "break at any moment"
