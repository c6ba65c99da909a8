#!/usr/bin/env bash
# The six programs given arguments they do not take: standard output and
# the exit code are those of the run without arguments, byte for byte, and
# standard error holds exactly one line that says so. Each runs without a
# terminal (setsid), in a folder with the bundled examples and in one
# without them, where `subrounds examples` ends with the report of a
# missing t.6, and with standard error a pipe without reader. The run at a
# terminal is a tmux scenario of deltamin.
# usage: hint_e2e.sh BINDIR EXAMPLES
set -u
bin=$(cd "$1" && pwd)
examples=$2
. "$(dirname "$0")/e2e_lib.sh"

# The programs that take no arguments: the experiment and screen kinds of
# the build tree's list.
programs=$(awk '$2 == "experiment" || $2 == "screen" { print $1 }' "$bin/../programs.txt")
[ -n "$programs" ] || fail "no experiment or screen programs in $bin/../programs.txt"

# The line each program writes, by what it reads instead of arguments.
hint() {
  case $1 in
    subrounds | pairhalf | pairdiv | pairscan)
      echo "$1: takes no arguments; reads t.6 ... t.24 from the current folder" ;;
    minstep) echo "$1: takes no arguments; reads inp1.txt from the current folder" ;;
    deltamin) echo "$1: takes no arguments; reads its values from the keyboard" ;;
    *) return 1 ;;
  esac
}

# run_in FOLDER PROGRAM ARG...: the library's run of PROGRAM in FOLDER,
# without a controlling terminal, the typed lines on standard input (the
# count and values of deltamin, a line for every wait).
printf '3 1 1.5 4\r\n0\r\n\r\n\r\n' >"$work/input"
run_in() {
  local folder=$1 program=$2
  shift 2
  run in_dir "$folder" timeout 10 setsid -w "$bin/$program" "$@" <"$work/input"
}

mkdir "$work/data" "$work/data/examples"
cp "$examples"/t.* "$examples/inp1.txt" "$work/data/"
for folder in "$work/data" "$work/data/examples"; do
  for program in $programs; do
    expected=$(hint "$program") || {
      fail "$program: no line known for it here"
      continue
    }
    printf '%s\n' "$expected" >"$work/expected-err"
    where="in ${folder#"$work"/}"
    run_in "$folder" "$program"
    cp "$work/stdout" "$work/plain"
    plain_rc=$rc
    [ -s "$work/plain" ] && [ ! -s "$work/stderr" ] || {
      fail "$program $where without arguments: exit $rc, standard error '$(cat "$work/stderr")'"
      continue
    }
    # Each list is one case: a folder, an option, both, an empty argument,
    # and --help behind another argument.
    for args in "examples" "-x" "examples -x" "''" "x --help"; do
      eval "run_in \"\$folder\" \"\$program\" $args"
      [ "$rc" -eq "$plain_rc" ] ||
        fail "$program $args $where: exit $rc, without arguments $plain_rc"
      cmp -s "$work/plain" "$work/stdout" ||
        fail "$program $args $where: standard output differs from a run without arguments"
      cmp -s "$work/expected-err" "$work/stderr" ||
        fail "$program $args $where: standard error $(head -c 300 "$work/stderr" | sed -n 'l 0' | tr '\n' ' ')"
    done
  done
done

# Standard error a pipe whose reader has gone before the program starts:
# the line is lost, and nothing else changes.
for program in $programs; do
  run_in "$work/data" "$program"
  cp "$work/stdout" "$work/plain"
  plain_rc=$rc
  (
    cd "$work/data" || exit 1
    { sleep 0.2; timeout 10 setsid -w "$bin/$program" x <"$work/input" >"$work/stdout"; } 2>&1 | true
    exit "${PIPESTATUS[0]}"
  )
  rc=$?
  [ "$rc" -eq "$plain_rc" ] && cmp -s "$work/plain" "$work/stdout" ||
    fail "$program x, standard error a pipe without reader: exit $rc, without arguments $plain_rc"
done

# The run that a user of expreport types first: the report of the missing
# t.6 on standard output as before, and the line on standard error.
run_in "$work/data/examples" subrounds examples
[ "$rc" -eq 2 ] && [ "$(cat "$work/stdout")" = $'Runtime error 002 at 0001:0002.\r' ] ||
  fail "subrounds examples, in a folder without t.6: exit $rc, '$(cat "$work/stdout")'"

finish "the note on arguments"
