#!/usr/bin/env bash
# Run after every other test: nothing of this build tree is left running.
# A leftover is a process whose program lies in the tree's bin/ (also one
# replaced by a later build since, "... (deleted)") or a tmux server whose
# socket's name carries the tree's mark (numcon-screen-MARK-..., see
# tests/screen/tmux_lib.sh); never a process found by a program's name
# alone, since other work on the machine runs programs of the same names.
# The cleanup of a test killed at its timeout gets up to GRACE seconds
# (default 10; its watchdog needs less than one); what is still there then
# is named and fails the run. A leftover that a test started (it carries
# the test library's NUMCON_TEST_SCRATCH) is killed, so that the next run
# starts clean; one started otherwise, say by hand at another terminal, is
# left running.
# usage: leftovers.sh BUILD_DIR [GRACE]
set -u
build=$(cd "$1" && pwd -P)
grace=${2:-10}
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
mark=$(build_mark "$build/bin")

# "PID COMMAND" of each leftover, ended ones (zombies) aside. The grep's
# pattern is written so that it does not find its own command line.
leftovers() {
  local pid line fields
  {
    find /proc/[0-9]*/exe -maxdepth 0 -lname "$build/bin/*" 2>/dev/null
    grep -laE "numcon-scree[n]-$mark-" /proc/[0-9]*/cmdline 2>/dev/null
  } | sed -n 's|^/proc/\([0-9]*\)/.*|\1|p' | sort -un | while read -r pid; do
    read -r line 2>/dev/null <"/proc/$pid/stat" || continue
    read -r -a fields <<<"${line##*) }"
    [ "${fields[0]}" != Z ] || continue
    echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200)"
  done
}

for _ in $(seq $((grace * 5))); do
  left=$(leftovers)
  [ -n "$left" ] || break
  sleep 0.2
done
left=$(leftovers)
if [ -n "$left" ]; then
  fail "still running after the tests of $build:"
  while read -r pid command; do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q '^NUMCON_TEST_SCRATCH='; then
      fate="started by a test: killed"
      kill -KILL "$pid" 2>/dev/null
    else
      fate="not started by a test: left running"
    fi
    echo "  $pid $command (in $(readlink "/proc/$pid/cwd" 2>/dev/null); $fate)"
  done <<<"$left"
fi
finish "nothing of $build left running"
