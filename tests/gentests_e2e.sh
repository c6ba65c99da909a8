#!/usr/bin/env bash
# End-to-end test of gentests: runs the built program in a temporary folder
# and checks the files it writes (names, line counts, CR LF ends, values in
# range, same seed same bytes), that existing files are never touched
# without --force, the exit codes, and that a failed or broken run leaves no
# file behind.
# Usage: gentests_e2e.sh PATH-TO-GENTESTS
set -u
export LC_ALL=C
gentests=$1
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"


# The checksums of every file in a folder, hidden ones included.
sums() { (cd "$1" && find . -type f | sort | xargs -r cksum); }

# check_set DIR CASES LOW HIGH: the ten files hold CASES cases of their size,
# every line an integer of LOW..HIGH ending in CR LF, and nothing else is there.
check_set() {
  local dir=$1 cases=$2 low=$3 high=$4 size file
  local listed
  listed=$(cd "$dir" && ls -A | sort | tr '\n' ' ')
  [ "$listed" = "t.10 t.12 t.14 t.16 t.18 t.20 t.22 t.24 t.6 t.8 " ] ||
    fail "$dir holds: $listed"
  for size in $sizes; do
    file=$dir/t.$size
    [ -f "$file" ] || { fail "$file missing"; continue; }
    local lines
    lines=$(wc -l <"$file")
    [ "$lines" -eq $((cases * size)) ] || fail "$file: $lines lines, expected $((cases * size))"
    if [ -s "$file" ] && [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" != '\r\n' ]; then
      fail "$file does not end in CR LF"
    fi
    awk -v lo="$low" -v hi="$high" -v f="$file" '
      !/^-?[0-9]+\r$/ { print f ": line " NR " is not an integer with CR LF"; bad = 1; exit }
      { v = $0 + 0; if (v < lo || v > hi) { print f ": line " NR " value " v " outside"; bad = 1; exit } }
      END { exit bad }' "$file" >&2 || fail "$file has a bad line"
  done
}

# --- Defaults: the current folder, 100 cases of 1..10, seed 1 -------------
mkdir "$work/default"
(cd "$work/default" && "$gentests") || fail "a run with no arguments exits $?"
check_set "$work/default" 100 1 10
# The first values of seed 1, as the unit tests know them.
[ "$(head -c 18 "$work/default/t.6" | od -An -c | tr -d ' \n')" = '8\r\n6\r\n6\r\n4\r\n7\r\n2\r\n' ] ||
  fail "t.6 of the defaults does not begin 8 6 6 4 7 2"
# All ten files of seed 1 are the bundled examples: one generator runs on
# from file to file, so a fault that restarted it for each file would leave
# t.6 right and the others wrong.
examples=$(dirname "$0")/../examples
for size in $sizes; do
  cmp -s "$work/default/t.$size" "$examples/t.$size" || fail "t.$size of seed 1 is not examples/t.$size"
done
mkdir "$work/explicit"
run "$gentests" "$work/explicit" --seed 1 --cases 100 --min 1 --max 10
[ "$rc" -eq 0 ] || fail "explicit defaults exit $rc: $err"
for size in $sizes; do
  cmp -s "$work/default/t.$size" "$work/explicit/t.$size" || fail "t.$size: defaults differ from --seed 1"
done
# A repeated option takes its last value, as GNU tools do.
mkdir "$work/repeated"
run "$gentests" "$work/repeated" --cases 7 --seed 9 --max 3 --cases 100 --seed=1 --max 10
[ "$rc" -eq 0 ] || fail "repeated options exit $rc: $err"
for size in $sizes; do
  cmp -s "$work/default/t.$size" "$work/repeated/t.$size" || fail "t.$size: the last of repeated options is not the one taken"
done

# --- The same seed gives the same bytes; another seed other bytes ----------
for d in a b c; do mkdir "$work/$d"; done
run "$gentests" "$work/a" --seed 5 --cases 40 --min -32768 --max 32767
[ "$rc" -eq 0 ] && [ -z "$out$err" ] || fail "seed 5 run: exit $rc, output '$out$err'"
run "$gentests" "$work/b" --cases 40 --max 32767 --seed 5 --min -32768
run "$gentests" "$work/c" --seed 6 --cases 40 --min -32768 --max 32767
check_set "$work/a" 40 -32768 32767
for size in $sizes; do
  cmp -s "$work/a/t.$size" "$work/b/t.$size" || fail "t.$size differs between two runs of seed 5"
  cmp -s "$work/a/t.$size" "$work/c/t.$size" && fail "t.$size is the same for seeds 5 and 6"
done

# --- Narrow ranges at the ends of 16 bits, and a single value --------------
for range in "-32768 -32767" "32766 32767" "-7 -7"; do
  read -r low high <<<"$range"
  dir=$work/range$low
  mkdir "$dir"
  run "$gentests" "$dir" --min "$low" --max "$high" --cases 10
  [ "$rc" -eq 0 ] || fail "range $low..$high exits $rc: $err"
  check_set "$dir" 10 "$low" "$high"
  for v in "$low" "$high"; do
    grep -q -x -- "$v"$'\r' "$dir/t.24" || fail "range $low..$high: t.24 never holds $v"
  done
done

# --- No cases: ten empty files ----------------------------------------------
mkdir "$work/empty"
run "$gentests" "$work/empty" --cases 0
[ "$rc" -eq 0 ] || fail "--cases 0 exits $rc: $err"
check_set "$work/empty" 0 1 10
for size in $sizes; do
  [ -s "$work/empty/t.$size" ] && fail "--cases 0: t.$size is not empty"
done

# --- Existing files are not touched without --force --------------------------
before=$(sums "$work/a")
run "$gentests" "$work/a" --seed 6 --cases 40 --min -32768 --max 32767
[ "$rc" -eq 1 ] || fail "a second run without --force exits $rc, expected 1"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && [[ $err == gentests:*t.6* ]] ||
  fail "a second run without --force says: $err"
[ "$(sums "$work/a")" = "$before" ] || fail "a second run without --force changed the folder"

# Only one of the ten exists: nothing is written at all.
mkdir "$work/one"
printf 'keep\r\n' >"$work/one/t.14"
run "$gentests" "$work/one"
[ "$rc" -eq 1 ] || fail "with only t.14 present: exit $rc, expected 1"
[[ $err == gentests:*t.14* ]] || fail "with only t.14 present the message is: $err"
[ "$(ls -A "$work/one")" = "t.14" ] || fail "with only t.14 present files appeared: $(ls -A "$work/one")"
[ "$(cat "$work/one/t.14")" = $'keep\r' ] || fail "t.14 was changed"

# --force overwrites, with the bytes of a fresh run.
run "$gentests" "$work/a" --seed 6 --cases 40 --min -32768 --max 32767 --force
[ "$rc" -eq 0 ] || fail "--force exits $rc: $err"
check_set "$work/a" 40 -32768 32767
for size in $sizes; do
  cmp -s "$work/a/t.$size" "$work/c/t.$size" || fail "--force: t.$size is not the seed 6 file"
done
run "$gentests" "$work/one" --force --cases 3
[ "$rc" -eq 0 ] || fail "--force with only t.14 present exits $rc: $err"
check_set "$work/one" 3 1 10

# --- Bad usage: exit 2, one line on standard error, nothing written -----------
mkdir "$work/bad"
bad_lists=(
  "--bogus" "-x" "--cases" "--cases -1" "--cases ten" "--cases=" "--min -32769"
  "--max 32768" "--min 5 --max 4" "--min 11" "--seed -1" "--seed x"
  "--seed 18446744073709551616" "--force=1" "one two"
)
for args in "${bad_lists[@]}"; do
  # shellcheck disable=SC2086 # the list is split into arguments on purpose
  (cd "$work/bad" && "$gentests" $args >"$work/stdout" 2>"$work/stderr")
  rc=$?
  err=$(cat "$work/stderr")
  [ "$rc" -eq 2 ] || fail "'$args' exits $rc, expected 2"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] && [[ $err == "gentests: "* ]] ||
    fail "'$args' says: $err"
  [ -s "$work/stdout" ] && fail "'$args' wrote to standard output"
done
[ -z "$(ls -A "$work/bad")" ] || fail "bad usage wrote files: $(ls -A "$work/bad")"

# --- --help: the usage on standard output, exit 0 ---------------------------
run "$gentests" --help
[ "$rc" -eq 0 ] && [[ $out == "usage: gentests"* ]] && [ -z "$err" ] ||
  fail "--help: exit $rc, output '$out', errors '$err'"

# --- A missing folder is created (its parent must exist) ---------------------
(cd "$work" && "$gentests" new --cases 2 2>"$work/stderr")
rc=$?
[ "$rc" -eq 0 ] || fail "a missing folder: exit $rc, $(cat "$work/stderr")"
check_set "$work/new" 2 1 10
run "$gentests" "$work/new2/" --help
[ ! -e "$work/new2" ] || fail "--help created the folder"
# A run that writes nothing removes the folder it made.
run "$gentests" "$work/new3" --cases 100000000000
[ "$rc" -eq 3 ] && [ ! -e "$work/new3" ] || fail "a refused run: exit $rc, the folder it made is left"

# --- Write errors: exit 3, a message, no file left -------------------------
run "$gentests" "$work/no/such/folder"
[ "$rc" -eq 3 ] && [ "$err" = "gentests: cannot create the folder $work/no/such/folder: No such file or directory" ] ||
  fail "a missing parent folder: exit $rc, message '$err'"
[ ! -e "$work/no" ] || fail "a missing parent folder was created"
# A folder that takes no files: the folder and the reason, not a file name.
if [ -d /proc/self ]; then
  run "$gentests" /proc/self
  [ "$rc" -eq 3 ] && [ "$err" = "gentests: cannot create files in /proc/self: its file system takes no new files" ] ||
    [ "$err" = "gentests: cannot create files in /proc/self: Permission denied" ] ||
    fail "/proc/self: exit $rc, message '$err'"
fi
printf 'x' >"$work/plainfile"
run "$gentests" "$work/plainfile"
[ "$rc" -eq 3 ] || fail "a file as the folder: exit $rc, expected 3"
mkdir -p "$work/dirtarget/t.10"
run "$gentests" "$work/dirtarget" --force
[ "$rc" -eq 3 ] || fail "t.10 a folder: exit $rc, expected 3"
[ "$(ls -A "$work/dirtarget")" = "t.10" ] || fail "t.10 a folder: files appeared"

# A file size limit (with its signal ignored, so write fails with EFBIG)
# lets the first files fit but not the last: nothing may remain.
mkdir "$work/full"
(trap '' XFSZ; ulimit -f 200; "$gentests" "$work/full" --cases 3000 2>"$work/stderr")
rc=$?
err=$(cat "$work/stderr")
[ "$rc" -eq 3 ] && [[ $err == "gentests: warning: "*$'\n'"gentests: cannot write "*t.* ]] ||
  fail "a full disk: exit $rc, message '$err'"
[ -z "$(ls -A "$work/full")" ] || fail "a full disk left files: $(ls -A "$work/full")"

# More than the free space: refused before anything is written, with both
# figures, exact and in decimal units (10^11 cases of 150 values need up to
# 4 bytes a value).
mkdir "$work/huge"
run "$gentests" "$work/huge" --cases 100000000000
[ "$rc" -eq 3 ] && [[ $err =~ ^"gentests: not enough space in $work/huge: the ten files need up to 60000000000000 bytes (60.0 TB), "[0-9]+" bytes"( \([0-9.]+ [kMGTPE]B\))?" are free; nothing written"$ ]] ||
  fail "too many cases for the disk: exit $rc, message '$err'"
[ -z "$(ls -A "$work/huge")" ] || fail "too many cases for the disk left files: $(ls -A "$work/huge")"

# --- Case counts whose totals can wrap: a warning, and the files ------------
mkdir "$work/wrap"
run "$gentests" "$work/wrap" --cases 1366 --max 32767
[ "$rc" -eq 0 ] && [[ $err == "gentests: warning: "*"subrounds from t.24 (1365 cases are safe), pairdiv from t.24 (1365 cases are safe), pairscan from t.10 (130 cases are safe)" ]] ||
  fail "1366 cases: exit $rc, message '$err'"
check_set "$work/wrap" 1366 1 32767

# --- A break in the middle of writing leaves no file -------------------------
# As many cases as a quarter of the free space allows, so that the run lasts.
mkdir "$work/break"
free=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
long=$((free * 1024 / 4 / 600))
"$gentests" "$work/break" --cases "$long" 2>/dev/null &
pid=$!
for _ in $(seq 500); do
  compgen -G "$work/break/.t.6.*" >/dev/null && break
  sleep 0.01
done
kill -TERM "$pid"
gone_within 10 "$pid" || {
  kill -KILL "$pid"
  fail "gentests did not stop on SIGTERM"
}
wait "$pid"
rc=$?
[ "$rc" -eq 143 ] || fail "a break: exit $rc, expected 143 (SIGTERM)"
[ -z "$(ls -A "$work/break")" ] || fail "a break left files: $(ls -A "$work/break")"

# --- Progress at a terminal -------------------------------------------------
# script(1) gives gentests a pseudo-terminal for standard error; what the
# terminal received comes out of script, each line feed as CR LF.
# GENTESTS_PROGRESS_DELAY is gentests' test hook for the delay before the
# first progress line (a second otherwise): with 0 a set of 59 MB shows its
# line, where a second of writing would be a gigabyte or so.
if need script bsdutils; then
  # at_terminal OUT ARGS...: runs gentests at a terminal, the terminal's bytes
  # into OUT; sets rc.
  at_terminal() {
    local out=$1 command
    shift
    command=$(printf '%q ' "$gentests" "$@")
    script -qec "$command" /dev/null >"$out" </dev/null
    rc=$?
  }
  # exact_text FILE: the file's bytes, trailing line feeds included.
  exact_text() {
    cat "$1"
    printf .
  }
  # A run under a second says nothing, as into a file.
  mkdir "$work/tty-short"
  at_terminal "$work/tty-short.out" "$work/tty-short"
  [ "$rc" -eq 0 ] && [ ! -s "$work/tty-short.out" ] ||
    fail "a short run at a terminal: exit $rc, it showed '$(cat -A "$work/tty-short.out")'"
  for size in $sizes; do
    cmp -s "$work/default/t.$size" "$work/tty-short/t.$size" || fail "t.$size at a terminal differs"
  done

  # The progress and the summary, each drawn over the line before it.
  mkdir "$work/tty" "$work/notty"
  env GENTESTS_PROGRESS_DELAY=0 "$gentests" "$work/notty" --cases 100000 --seed 3 --max 99 \
    >"$work/notty.stdout" 2>"$work/notty.stderr"
  notty_rc=$?
  GENTESTS_PROGRESS_DELAY=0 at_terminal "$work/tty.out" "$work/tty" --cases 100000 --seed 3 --max 99
  [ "$rc" -eq 0 ] && [ "$notty_rc" -eq 0 ] || fail "100000 cases: exit $rc at a terminal, $notty_rc into a file"
  [ "$(sums "$work/tty")" = "$(sums "$work/notty")" ] || fail "the files written at a terminal differ"
  total=$(cat "$work/tty"/t.* | wc -c)
  # The warning's line, then the progress: CR before each drawing, CR LF at the end.
  shown=$(exact_text "$work/tty.out")
  shown=${shown%.}
  warning=$(cat "$work/notty.stderr")
  [[ $shown == "$warning"$'\r\n\r'*$'\r\n' ]] || fail "the terminal shows: $(cat -A "$work/tty.out")"
  shown=${shown#"$warning"$'\r\n\r'}
  shown=${shown%$'\r\n'}
  IFS=$'\r' read -r -d '' -a drawn < <(printf '%s' "$shown")
  [ "${#drawn[@]}" -ge 2 ] || fail "no progress line before the summary: $(cat -A "$work/tty.out")"
  width=0
  for ((i = 0; i < ${#drawn[@]}; i++)); do
    line=${drawn[i]%"${drawn[i]##*[! ]}"}
    [ "${#drawn[i]}" -ge "$width" ] || fail "drawing $i leaves ${width} columns uncovered: '${drawn[i]}'"
    width=${#line}
    if ((i < ${#drawn[@]} - 1)); then
      [[ $line =~ ^"gentests: "[0-9]+" of 10 files, "[0-9.]+" "(bytes|kB|MB)" written"(", about "[0-9]+:[0-9][0-9]" left")?$ ]] ||
        fail "progress line $i: '$line'"
    else
      [[ $line =~ ^"gentests: 10 files, $total bytes ("[0-9.]+" MB) written in "[0-9]+:[0-9][0-9]$ ]] ||
        fail "the summary: '$line', the files hold $total bytes"
    fi
  done
  # Into a file, even with the hook: only the warning, as before.
  [ "$(printf '%s\n' "$warning" | wc -l)" -eq 1 ] && [[ $warning == "gentests: warning: "* ]] &&
    [ ! -s "$work/notty.stdout" ] || fail "into a file gentests says: $(cat -A "$work/notty.stderr")"

  # A break ends the progress line: the shell's next line starts clean.
  mkdir "$work/tty-break"
  command=$(printf '%q ' "$gentests" "$work/tty-break" --cases "$long")
  script -qec "echo \$\$ >$(printf '%q' "$work/tty-break.pid"); exec env GENTESTS_PROGRESS_DELAY=0 $command" \
    /dev/null >"$work/tty-break.out" </dev/null &
  script_pid=$!
  for _ in $(seq 500); do
    grep -q "written" "$work/tty-break.out" 2>/dev/null && break
    sleep 0.01
  done
  gentests_pid=$(cat "$work/tty-break.pid")
  kill -INT "$gentests_pid"
  gone_within 10 "$script_pid" || {
    kill -KILL "$gentests_pid"
    fail "gentests at a terminal did not stop on SIGINT"
  }
  wait "$script_pid"
  rc=$?
  [ "$rc" -eq 130 ] || fail "a break at a terminal: exit $rc, expected 130 (SIGINT)"
  [[ $(exact_text "$work/tty-break.out") =~ " written"(", about "[0-9:]+" left")?" "*$'\r\n.'$ ]] ||
    fail "a break leaves the terminal's line as: $(tail -c 120 "$work/tty-break.out" | cat -A)"
  [ -z "$(ls -A "$work/tty-break")" ] || fail "a break at a terminal left files: $(ls -A "$work/tty-break")"
fi

finish "gentests scenarios"
