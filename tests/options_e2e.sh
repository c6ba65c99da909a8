#!/usr/bin/env bash
# --help and --version of every program, and that any other argument list
# changes nothing. The help run must not open a file: the data files of the
# folder are FIFOs without a writer, so opening one would hang.
# usage: options_e2e.sh BINDIR VERSION EXAMPLES
set -u
bin=$(cd "$1" && pwd)
version=$2
examples=$3
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
read_programs "$bin"

mkdir "$work/fifos" "$work/data"
for f in inp1.txt t.6 t.8 t.10 t.12 t.14 t.16 t.18 t.20 t.22 t.24; do
  mkfifo "$work/fifos/$f"
  cp "$examples/$f" "$work/data/$f"
done
six_programs=("${screen_programs[@]}" "${experiment_programs[@]}")

# answer FOLDER PROGRAM ARG...: `run` in FOLDER without a controlling
# terminal, standard input empty, within 10 s.
answer() {
  local folder=$1 program=$2
  shift 2
  run in_dir "$folder" timeout 10 setsid -w "$bin/$program" "$@" </dev/null
}

# --- --version: one line, the name and the project's version
for program in "${six_programs[@]}" "${tool_programs[@]}"; do
  answer "$work/fifos" "$program" --version
  printf '%s %s\n' "$program" "$version" >"$work/expected"
  expect_exit "$program --version" 0
  compare "$program --version" "$work/expected" "$work/stdout"
  expect_empty "$program --version" "$work/stderr" "standard error"
done

# --- --help and -h: the usage, plain ASCII lines, the manual page named at the end
for program in "${six_programs[@]}"; do
  for help in --help -h; do
    answer "$work/fifos" "$program" $help
    expect_exit "$program $help" 0
    [ "$(head -1 "$work/stdout")" = "Usage: $program" ] ||
      fail "$program $help: first line '$(head -1 "$work/stdout")'"
    [ "$(tail -1 "$work/stdout")" = "See man $program for the rest (in the source folder: man -l man/$program.1)." ] ||
      fail "$program $help: last line '$(tail -1 "$work/stdout")'"
    if LC_ALL=C grep -q '[^ -~]' "$work/stdout"; then fail "$program $help: not plain ASCII lines"; fi
    [ "$(wc -l <"$work/stdout")" -le 12 ] || fail "$program $help: longer than 12 lines"
    expect_empty "$program $help" "$work/stderr" "standard error"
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
    help) answer "$work/tools" "$program" --help && cp "$work/stdout" "$work/expected" ;;
    version) printf '%s %s\n' "$program" "$version" >"$work/expected" ;;
  esac
  # shellcheck disable=SC2086  # the list is split into its arguments
  answer "$work/tools" "$program" $args
  case $expected in
    help | version)
      [ "$rc" -eq 0 ] && cmp -s "$work/expected" "$work/stdout" && [ ! -s "$work/stderr" ] ||
        fail "$program $args: exit $rc, not the $expected: '$(head -1 "$work/stdout")' '$err'"
      ;;
    *)
      [ "$rc" -eq 2 ] && [ ! -s "$work/stdout" ] && [ "$err" = "$expected" ] ||
        fail "$program $args: exit $rc, '$err', expected '$expected'"
      ;;
  esac
  [ -z "$(ls -A "$work/tools")" ] || fail "$program $args left $(ls -A "$work/tools")"
  rm -rf "${work:?}/tools"/* "${work:?}/tools"/.[!.]*
done

# --- any other argument list: the bytes and exit code of a run without
# arguments (the screen programs read one line per wait from the input).
printf '3 1 1.5 4\r\n0\r\n\r\n\r\n' >"$work/input"
for program in "${six_programs[@]}"; do
  run in_dir "$work/data" setsid -w "$bin/$program" <"$work/input"
  plain_rc=$rc
  mv "$work/stdout" "$work/plain"
  for args in "-H" "--HELP" "--help --help" "-h x" "--version x" "x --help" "--help=1" "--"; do
    # shellcheck disable=SC2086  # the list is split into its arguments
    run in_dir "$work/data" setsid -w "$bin/$program" $args <"$work/input"
    # The exit status and the bytes of a run without arguments.
    expect_exit "$program $args" "$plain_rc"
    compare "$program $args" "$work/plain" "$work/stdout"
  done
  run in_dir "$work/data" setsid -w "$bin/$program" "" <"$work/input"
  compare "$program ''" "$work/plain" "$work/stdout"
done

finish "options"
