#!/usr/bin/env bash
# A test killed at any moment leaves nothing running. Test scripts that
# start tmux servers, programs under test, FIFO writers and watchdogs are
# killed with SIGKILL at a few moments after their start (and one as soon
# as the program under test waits for keys in its pane), the script alone
# or, as CTest kills a test at its timeout, with every process below it.
# Within 10 s of the kill nothing of them may be left: no process of the
# killed script's session, none whose command line, current folder or
# open files lie in its scratch folder (each case runs with a TMPDIR of
# its own), no tmux server with its process number in the socket's name,
# and the scratch folder itself gone. A script that ends by itself leaves
# nothing at once. These are found by where they are, not by the mark
# that the scripts' cleanup goes by.
# usage: killed_e2e.sh BINDIR
set -u
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e_lib.sh
. "$here/e2e_lib.sh"
bound_s=10

# A program under test that never answers, as in a test that hangs.
printf '#!/bin/sh\nexec sleep 60\n' >"$work/hung"
chmod +x "$work/hung"

# Each case: MOMENT|SCRIPT ARG... (words); MOMENT is the seconds after the
# start (a "tree" before them: the script killed with its process tree),
# "keys" (once the program under test runs in its pane), or "end" (not
# killed: it must end by itself with 0).
cases=()
for moment in 0.15 0.5 1.5 tree0.5; do
  cases+=(
    "$moment|screen/deltamin_tmux.sh example $bin/deltamin"
    "$moment|screen/deltamin_tmux.sh example $work/hung"
    "$moment|screen/minstep_tmux.sh endless-silent $bin/minstep"
    "$moment|break_e2e.sh $bin"
  )
done
cases+=(
  "keys|screen/deltamin_tmux.sh example $bin/deltamin"
  "end|screen/deltamin_tmux.sh example $bin/deltamin"
  "end|screen/minstep_tmux.sh endless-silent $bin/minstep"
)

# kill_tree PID: as CTest ends a test: the process stopped, each process
# below it so (found by their parents), then killed.
kill_tree() {
  local child
  kill -STOP "$1" 2>/dev/null
  for child in $(ps -o pid= --ppid "$1"); do kill_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}

# left_of DIR SID: "PID COMMAND" for each process left of the case whose
# scratch folders lie in DIR and whose script was the process (and
# session) SID. The patterns are written so that the greps do not find
# their own command lines.
left_of() {
  local dir=$1 sid=$2 stat line fields pid
  {
    find /proc/[0-9]*/cwd /proc/[0-9]*/fd -maxdepth 1 -lname "$dir/*" 2>/dev/null
    grep -laE "${dir}[/]" /proc/[0-9]*/cmdline 2>/dev/null
    grep -laE "numcon-screen-[0-9a-f]+-$sid-" /proc/[0-9]*/cmdline 2>/dev/null
    for stat in /proc/[0-9]*/stat; do
      read -r line 2>/dev/null <"$stat" || continue
      read -r -a fields <<<"${line##*) }"
      [ "${fields[3]}" = "$sid" ] && echo "$stat"
    done
  } | sed -n 's|^/proc/\([0-9]*\)/.*|\1|p' | sort -un | while read -r pid; do
    [ "$pid" != "$$" ] || continue
    read -r line 2>/dev/null <"/proc/$pid/stat" || continue
    read -r -a fields <<<"${line##*) }"
    [ "${fields[0]}" != Z ] || continue  # ended; its parent reaps it
    echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-160)"
  done
}

# program_waits DIR PROGRAM: PROGRAM runs with its current folder in DIR.
program_waits() {
  local cwd
  while read -r cwd; do
    [ "$(readlink "${cwd%/cwd}/exe")" = "$2" ] && return 0
  done < <(find /proc/[0-9]*/cwd -maxdepth 0 -lname "$1/*" 2>/dev/null)
  return 1
}

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# running PID: the process has not ended.
running() {
  local line fields
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  read -r -a fields <<<"${line##*) }"
  [ "${fields[0]}" != Z ]
}

# launch I: case I started in its folder and a session of its own; its
# script's process in pids[I]. killed[I]: when it was killed (ns).
pids=()
killed=()
launch() {
  local words
  read -r -a words <<<"${cases[$1]#*|}"
  mkdir -p "$work/case$1"
  TMPDIR=$work/case$1 setsid "$here/${words[0]}" "${words[@]:1}" >"$work/case$1.log" 2>&1 &
  pids[$1]=$!
}

# --- Every case starts at once.
t0=$(date +%s%N)
for i in "${!cases[@]}"; do launch "$i"; done

# --- The kills, in the order of their moments. Until every case is
# reaped, the shell's notes of its jobs killed go nowhere. The program
# waits for keys for a tenth of a second or so: a case that ended before
# it was seen is tried again.
exec {stderr}>&2 2>/dev/null
for i in "${!cases[@]}"; do
  IFS='|' read -r moment command <<<"${cases[$i]}"
  [ "$moment" = keys ] || continue
  seen=no
  for try in 1 2 3; do
    until program_waits "$work/case$i" "$bin/deltamin" && seen=yes || ! running "${pids[i]}"; do
      sleep 0.01
    done
    [ "$seen" = no ] || break
    wait "${pids[i]}"
    [ "$try" -eq 3 ] || launch "$i"
  done
  if [ "$seen" = yes ]; then
    kill -KILL "${pids[i]}"
    killed[i]=$(date +%s%N)
  else
    fail "$command: deltamin never seen in 3 runs"
  fi
done
for moment in 0.15 0.5 1.5; do
  pause=$(awk -v s="$moment" -v ms="$(ms_since "$t0")" 'BEGIN { if (s > ms / 1000) print s - ms / 1000 }')
  [ -z "$pause" ] || sleep "$pause"
  for i in "${!cases[@]}"; do
    case ${cases[$i]%%|*} in
      "$moment") kill -KILL "${pids[i]}" 2>/dev/null ;;
      "tree$moment") kill_tree "${pids[i]}" ;;
      *) continue ;;
    esac
    killed[i]=$(date +%s%N)
  done
done

# --- Those that end by themselves: nothing left at once (within 0.1 s,
# for the processes killed at the end to die).
for i in "${!cases[@]}"; do
  IFS='|' read -r moment command <<<"${cases[$i]}"
  [ "$moment" = end ] || continue
  wait "${pids[i]}"
  rc=$?
  sleep 0.1
  left=$(left_of "$work/case$i" "${pids[i]}")
  [ "$rc" -eq 0 ] || fail "$command: exit $rc: $(tail -5 "$work/case$i.log")"
  [ -z "$left" ] || fail "$command, ended by itself, leaves running:"$'\n'"$left"
  [ -z "$(ls -A "$work/case$i")" ] || fail "$command, ended by itself, leaves $(ls -A "$work/case$i")"
done

# --- The killed ones: nothing left within the bound.
for i in "${!cases[@]}"; do
  [ "${cases[$i]%%|*}" = end ] || wait "${pids[i]}"
done
exec 2>&"$stderr" {stderr}>&-
for i in "${!cases[@]}"; do
  IFS='|' read -r moment command <<<"${cases[$i]}"
  [ "$moment" != end ] && [ -n "${killed[i]:-}" ] || continue
  name="$command, killed at $moment"
  deadline=$((killed[i] + bound_s * 1000000000))
  # Its processes and mktemp's folder (with the tmux socket in it) gone.
  while left=$(left_of "$work/case$i" "${pids[i]}"); scratch=$(ls -A "$work/case$i")
    [ -n "$left$scratch" ] && [ "$(date +%s%N)" -lt "$deadline" ]; do
    sleep 0.1
  done
  if [ -n "$left" ]; then
    fail "$name: still running $bound_s s after:"$'\n'"$left"
    # shellcheck disable=SC2046  # the numbers of the processes
    kill -KILL $(cut -d' ' -f1 <<<"$left") 2>/dev/null
  fi
  [ -z "$scratch" ] || fail "$name: its scratch folder is left: $scratch"
done

# --- The last check of make test, leftovers.sh, on a tree of its own: a
# program of that tree's bin/ still running fails it, named; one a test
# started is killed, one started otherwise is left; with nothing running
# it passes.
mkdir -p "$work/tree/bin"
cp "$(command -v sleep)" "$work/tree/bin/deltamin"
"$work/tree/bin/deltamin" 60 &
started=$!
env -u NUMCON_TEST_SCRATCH "$work/tree/bin/deltamin" 61 &
by_hand=$!
"$here/leftovers.sh" "$work/tree" 0 >"$work/leftovers.out" 2>&1
rc=$?
expect_exit "leftovers with two programs of the tree running" 1 "$rc"
grep -q "^  $started .*started by a test: killed)\$" "$work/leftovers.out" &&
  grep -q "^  $by_hand .*not started by a test: left running)\$" "$work/leftovers.out" ||
  fail "leftovers does not name both programs: $(cat "$work/leftovers.out")"
sleep 0.2
kill -0 "$started" 2>/dev/null && fail "leftovers leaves the program a test started running"
kill -0 "$by_hand" 2>/dev/null || fail "leftovers kills a program started by hand"
kill -KILL "$started" "$by_hand" 2>/dev/null
wait "$started" "$by_hand" 2>/dev/null
"$here/leftovers.sh" "$work/tree" 0 >"$work/leftovers.out" 2>&1 ||
  fail "leftovers with nothing running: $(cat "$work/leftovers.out")"

finish "scripts killed at any moment"
