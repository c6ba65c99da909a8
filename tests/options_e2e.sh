#!/usr/bin/env bash
# --help and --version of every program, and that any other argument list
# changes nothing. The help run must not open a file: the data files of the
# folder are FIFOs without a writer, so opening one would hang.
# usage: options_e2e.sh BINDIR VERSION EXAMPLES
set -u
bin=$1
version=$2
examples=$3
. "$(dirname "$0")/e2e_lib.sh"

mkdir "$work/fifos" "$work/data"
for f in inp1.txt t.6 t.8 t.10 t.12 t.14 t.16 t.18 t.20 t.22 t.24; do
  mkfifo "$work/fifos/$f"
  cp "$examples/$f" "$work/data/$f"
done
screen_programs="minstep deltamin"
experiments="subrounds pairhalf pairdiv pairscan"

# run FOLDER PROGRAM ARG...: stdout to $work/out, stderr to $work/err, the
# exit code in $rc; no controlling terminal, standard input empty.
run() {
  local folder=$1 program=$2
  shift 2
  (cd "$folder" && timeout 10 setsid -w "$bin/$program" "$@" </dev/null >"$work/out" 2>"$work/err")
  rc=$?
}

# --- --version: one line, the name and the project's version
for program in $screen_programs $experiments gentests realcalc expreport; do
  run "$work/fifos" "$program" --version
  printf '%s %s\n' "$program" "$version" >"$work/expected"
  [ "$rc" -eq 0 ] || fail "$program --version: exit $rc"
  cmp -s "$work/expected" "$work/out" || fail "$program --version: '$(cat "$work/out")'"
  [ ! -s "$work/err" ] || fail "$program --version wrote to standard error"
done

# --- --help and -h: the usage, plain ASCII lines, the manual page named at the end
for program in $screen_programs $experiments; do
  for help in --help -h; do
    run "$work/fifos" "$program" $help
    [ "$rc" -eq 0 ] || fail "$program $help: exit $rc"
    [ "$(head -1 "$work/out")" = "Usage: $program" ] ||
      fail "$program $help: first line '$(head -1 "$work/out")'"
    [ "$(tail -1 "$work/out")" = "See man $program for the rest." ] ||
      fail "$program $help: last line '$(tail -1 "$work/out")'"
    if LC_ALL=C grep -q '[^ -~]' "$work/out"; then fail "$program $help: not plain ASCII lines"; fi
    [ "$(wc -l <"$work/out")" -le 12 ] || fail "$program $help: longer than 12 lines"
    [ ! -s "$work/err" ] || fail "$program $help wrote to standard error"
  done
done

# --- The three tools: --help, -h or --version anywhere before "--" is the
# whole answer, whatever else the line holds (the first of them wins);
# without one, the error names the argument that is wrong. Each runs in an
# empty folder that must stay empty. Expected: help, version, or the line
# on standard error (exit 2).
mkdir "$work/tools"
tool_cases=(
  "gentests|--version x|version"
  "gentests|x --version|version"
  "gentests|--cases 5 --version|version"
  "gentests|--help x|help"
  "gentests|a b -h|help"
  "gentests|--bogus --cases x --help|help"
  "gentests|--help --version|help"
  "gentests|--seed --help|gentests: --seed wants a whole number 0..18446744073709551615, not \"--help\""
  "gentests|--version=1|gentests: option --version takes no value"
  "gentests|a b|gentests: more than one directory: a and b"
  "realcalc|--help x|help"
  "realcalc|x --version|version"
  "realcalc|-h -h|help"
  "realcalc|x|realcalc: unknown argument x (try --help)"
  "realcalc|--bogus x|realcalc: unknown option --bogus (try --help)"
  "expreport|--version x|version"
  "expreport|a b --help|help"
  "expreport|--uniform 1 -h|help"
  "expreport|--bogus|expreport: unknown option --bogus (try --help)"
)
for c in "${tool_cases[@]}"; do
  IFS='|' read -r program args expected <<<"$c"
  case $expected in
    help) run "$work/tools" "$program" --help && cp "$work/out" "$work/expected" ;;
    version) printf '%s %s\n' "$program" "$version" >"$work/expected" ;;
  esac
  # shellcheck disable=SC2086  # the list is split into its arguments
  run "$work/tools" "$program" $args
  case $expected in
    help | version)
      [ "$rc" -eq 0 ] && cmp -s "$work/expected" "$work/out" && [ ! -s "$work/err" ] ||
        fail "$program $args: exit $rc, not the $expected: '$(head -1 "$work/out")' '$(cat "$work/err")'"
      ;;
    *)
      [ "$rc" -eq 2 ] && [ ! -s "$work/out" ] && [ "$(cat "$work/err")" = "$expected" ] ||
        fail "$program $args: exit $rc, '$(cat "$work/err")', expected '$expected'"
      ;;
  esac
  [ -z "$(ls -A "$work/tools")" ] || fail "$program $args left $(ls -A "$work/tools")"
  rm -rf "${work:?}/tools"/* "${work:?}/tools"/.[!.]*
done

# --- any other argument list: the bytes and exit code of a run without
# arguments (the screen programs read one line per wait from the input).
printf '3 1 1.5 4\r\n0\r\n\r\n\r\n' >"$work/input"
for program in $screen_programs $experiments; do
  (cd "$work/data" && setsid -w "$bin/$program" <"$work/input" >"$work/plain")
  plain_rc=$?
  for args in "-H" "--HELP" "--help --help" "-h x" "--version x" "x --help" "--help=1" "--"; do
    # shellcheck disable=SC2086  # the list is split into its arguments
    (cd "$work/data" && setsid -w "$bin/$program" $args <"$work/input" >"$work/out")
    rc=$?
    [ "$rc" -eq "$plain_rc" ] || fail "$program $args: exit $rc, without arguments $plain_rc"
    cmp -s "$work/plain" "$work/out" || fail "$program $args: the output differs from a run without arguments"
  done
  (cd "$work/data" && setsid -w "$bin/$program" "" <"$work/input" >"$work/out")
  cmp -s "$work/plain" "$work/out" || fail "$program '': the output differs from a run without arguments"
done

finish "options"
