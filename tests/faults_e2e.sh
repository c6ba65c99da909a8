#!/usr/bin/env bash
# Faults end to end for the four experiment programs: output that cannot
# be written (a full device, a closed descriptor, a pipe whose reader has
# gone), no free descriptor, a test file that may not be read or is a
# directory, random bytes in every test file, and a 64 MiB line with a
# quarter of a million cases in constant memory. Each run is bounded by a
# timeout, so a hang is a failure, and no run may end by a signal.
# usage: faults_e2e.sh BINDIR [SANITIZED]   (SANITIZED 1: skip the memory bound)
set -u
bindir=$(cd "$1" && pwd)
sanitized=${2:-0}
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
read_programs "$bindir"

# The programs are copied into the scratch folder, which every user may
# enter, so that an unprivileged user can run them wherever the build is.
chmod 755 "$work"
mkdir "$work/bin"
for p in "${experiment_programs[@]}"; do cp "$bindir/$p" "$work/bin/"; done
chmod 755 "$work/bin" "$work/bin"/*
bin=$work/bin

report() { printf 'Runtime error %03d at %s.\r\n' "$1" "$2"; }

# Test files for every size, all empty but "t.6" with one case, which
# subrounds counts as 3 rounds: its line reads 0.03.
fresh() {
  rm -rf "$work/run" && mkdir "$work/run" && chmod 755 "$work/run"
  for n in $sizes; do : >"$work/run/t.$n"; done
  printf '5\r\n3\r\n5\r\n5\r\n1\r\n3\r\n' >"$work/run/t.6"
  chmod 644 "$work/run"/t.*
}

# The exit code must be a program's own, not a signal's or the timeout's.
check_no_signal() {
  local name=$1 rc=$2
  if [ "$rc" -eq 124 ]; then fail "$name: did not end within the timeout"; fi
  if [ "$rc" -gt 128 ] && [ "$rc" -ne 255 ]; then fail "$name: ended by signal $((rc - 128))"; fi
}

fresh
normal=$work/normal
average_line 6 0.03 >"$normal"
for n in 8 10 12 14 16 18 20 22 24; do average_line "$n" 0.00 >>"$normal"; done
# Each program runs in $work/run, standard input empty, within 60 s:
# in_dir "$work/run" "${bounded[@]}" "$bin/PROGRAM".
bounded=(timeout 60)

# --- Output to a full device: the write is refused with ENOSPC: 101.
for p in "${experiment_programs[@]}"; do
  in_dir "$work/run" "${bounded[@]}" "$bin/$p" </dev/null >/dev/full 2>/dev/null
  expect_exit "/dev/full/$p" 101 $?
done

# --- Standard output closed: the writes fail (EBADF), a nonzero code.
for p in "${experiment_programs[@]}"; do
  in_dir "$work/run" "${bounded[@]}" "$bin/$p" </dev/null >&- 2>/dev/null
  rc=$?
  check_no_signal "closed-stdout/$p" "$rc"
  [ "$rc" -ne 0 ] || fail "closed-stdout/$p: exit 0"
done

# --- A pipe closed early. Whether the reader is gone before the program's
# last block is a race, so either the normal end or EPIPE (32) is right;
# the reader gets the first bytes unchanged.
head -c 20 "$normal" >"$work/first20"
p=subrounds
in_dir "$work/run" "${bounded[@]}" "$bin/$p" </dev/null 2>/dev/null | head -c 20 >"$work/actual"
rc=${PIPESTATUS[0]}
check_no_signal "pipe-head/$p" "$rc"
[ "$rc" -eq 0 ] || [ "$rc" -eq 32 ] || fail "pipe-head/$p: exit $rc, expected 0 or 32"
cmp -s "$work/first20" "$work/actual" || fail "pipe-head/$p: the reader got other bytes"
# A pipe whose reader has certainly gone before the first write: EPIPE,
# never the SIGPIPE death.
for p in "${experiment_programs[@]}"; do
  { sleep 0.3; in_dir "$work/run" "${bounded[@]}" "$bin/$p" </dev/null 2>/dev/null; echo $? >"$work/rc"; } | :
  rc=$(cat "$work/rc")
  check_no_signal "pipe-gone/$p" "$rc"
  expect_exit "pipe-gone/$p" 32
done

# --- No free descriptor: EMFILE (24 = 0018) when opening "t.8", after the
# line of size 6. The program holds "t.6" open while it waits for a writer
# of the FIFO to send its bytes; the limit is lowered to the three standard
# descriptors then, so it bites at the next open, whatever the loader
# needed at the start.
{ average_line 6 0.03; report 4 0001:0018; } >"$work/expected-emfile"
if need prlimit util-linux; then
  for p in "${experiment_programs[@]}"; do
    fresh
    rm "$work/run/t.6" && mkfifo "$work/run/t.6"
    (cd "$work/run" && exec "$bin/$p" </dev/null >"$work/actual" 2>/dev/null) &
    pid=$!
    # Waiting for the writer: asleep, with the loader's work done.
    for _ in $(seq 200); do
      state=$(sed -n 's/^State:\t\(.\).*/\1/p' "/proc/$pid/status" 2>/dev/null)
      [ "$(readlink "/proc/$pid/exe")" = "$bin/$p" ] && [ "$state" = S ] && break
      sleep 0.02
    done
    sleep 0.1
    prlimit --pid "$pid" --nofile=3:3
    # shellcheck disable=SC2016  # $1 is the FIFO, for sh
    timeout 10 sh -c 'printf "5\r\n3\r\n5\r\n5\r\n1\r\n3\r\n" >"$1"' sh "$work/run/t.6"
    wait "$pid"
    rc=$?
    check_no_signal "emfile/$p" "$rc"
    if [ "$p" = subrounds ]; then
      expect_exit "emfile/$p" 4 && compare "emfile/$p" "$work/expected-emfile" "$work/actual"
    else
      [ "$rc" -eq 4 ] && tail -c 33 "$work/actual" | cmp -s - <(report 4 0001:0018) ||
        fail "emfile/$p: exit $rc, expected 4 and its report"
    fi
  done
fi
# The same with the limit set before the start (ulimit -n 3). The programs
# are linked statically for this; a dynamically linked one (the sanitizer
# build) cannot start at all, because the loader needs a descriptor to open
# its libraries: that is told, not counted.
fresh
report 4 0001:0018 >"$work/expected"
for p in "${experiment_programs[@]}"; do
  (cd "$work/run" && ulimit -n 3 && exec "$bin/$p") </dev/null >"$work/stdout" 2>"$work/stderr"
  rc=$?
  if [ "$rc" -eq 127 ] && grep -q 'error while loading shared libraries' "$work/stderr" &&
    readelf -l "$bin/$p" 2>/dev/null | grep -q INTERP; then
    echo "KNOWN ulimit-n-3/$p: the loader finds no descriptor for the shared libraries"
    continue
  fi
  expect_output "ulimit-n-3/$p" 4 "$work/expected"
done

# --- "t.8" may not be read (EACCES, 13 = 000D): line 6, then the report.
# Root reads every file, so the run is made as an unprivileged user.
{ average_line 6 0.03; report 5 0001:000D; } >"$work/expected"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if need setpriv util-linux && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    as_user=(skip)
  fi
fi
if [ "${as_user[0]:-}" = skip ]; then
  echo "SKIP unreadable: setpriv or the user nobody is missing"
else
  p=subrounds
  fresh
  chmod 000 "$work/run/t.8"
  run in_dir "$work/run" "${bounded[@]}" "${as_user[@]}" "$bin/$p" </dev/null
  expect_output "unreadable/$p" 5 "$work/expected"
fi

# --- "t.8" is a directory: refused as EISDIR (21 = 0015) with code 5.
{ average_line 6 0.03; report 5 0001:0015; } >"$work/expected"
p=subrounds
fresh
rm "$work/run/t.8" && mkdir "$work/run/t.8"
run in_dir "$work/run" "${bounded[@]}" "$bin/$p" </dev/null
expect_output "directory/$p" 5 "$work/expected"

# --- Random bytes in every test file: NUL, CR, LF, Ctrl-Z, bytes from
# 0x80, signs, "$", blanks, tabs, letters and many digits, from fixed seeds.
alphabet=('\000' '\015' '\015' '\015\012' '\015\012' '\012' '\032' '\377' '\200' '\t' ' ' ' '
          '+' '-' '$' '.' 'a' 'E' 'x' 'F' 0 1 2 3 4 5 6 7 8 9 1 2 3 9 9 '\015\012' '\015\012')
random_file() {
  local count=$1 fmt="" i
  for ((i = 0; i < count; i++)); do fmt+=${alphabet[RANDOM % ${#alphabet[@]}]}; done
  # shellcheck disable=SC2059  # the format is the escapes drawn
  printf -- "$fmt"
}
pattern="^${average_words//./\\.} [ 12][0-9] $average_equals *-?[0-9]+\\.[0-9][0-9]"$'\r$'
for seed in 1 2 3 4 5 6; do
  RANDOM=$seed
  fresh
  for n in $sizes; do random_file $((200 + RANDOM % 800)) >"$work/run/t.$n"; done
  for p in "${experiment_programs[@]}"; do
    in_dir "$work/run" "${bounded[@]}" "$bin/$p" </dev/null >"$work/actual" 2>/dev/null
    rc=$?
    check_no_signal "random-$seed/$p" "$rc"
    [ "$rc" -eq 0 ] || { fail "random-$seed/$p: exit $rc, expected 0"; continue; }
    lines=$(LC_ALL=C grep -a -E -c "$pattern" "$work/actual")
    total=$(LC_ALL=C tr -cd '\n' <"$work/actual" | wc -c)
    if [ "$lines" -ne 10 ] || [ "$total" -ne 10 ]; then
      fail "random-$seed/$p: $lines well-formed lines of $total, expected 10"
      cp -r "$work/run" "/tmp/faults-random-$seed" && echo "  test files kept in /tmp/faults-random-$seed"
    fi
  done
done

# --- Random bytes in inp1.txt: minstep without a terminal (setsid) reads
# them as readings (0 where a line is no number) and ends normally after
# its two lines of input with exactly its result text.
minstep_pattern=$'^\x8c\xa8\xad\xa8\xac\xa0\xab\xec\xad\xeb\xa9 \xe8\xa0\xa3 \xe0\xa0\xa2\xa5\xad h= *-?[0-9]+\\.[0-9]{3}$'
if [ -x "$bindir/minstep" ] && need setsid util-linux; then
  for seed in 1 2 3 4 5 6; do
    RANDOM=$seed
    fresh
    random_file $((300 + RANDOM % 3000)) >"$work/run/inp1.txt"
    (cd "$work/run" && printf '\r\n\r\n' | exec timeout 60 setsid -w "$bindir/minstep") >"$work/actual" 2>/dev/null
    rc=$?
    check_no_signal "random-inp1-$seed" "$rc"
    if [ "$rc" -ne 0 ]; then
      fail "random-inp1-$seed: exit $rc, expected 0"
    elif ! LC_ALL=C grep -a -q -E "$minstep_pattern" "$work/actual" ||
      [ "$(LC_ALL=C tr -cd '\n\r' <"$work/actual" | wc -c)" -ne 0 ]; then
      fail "random-inp1-$seed: output $(od -c "$work/actual" | head -3)"
    fi
  done
else
  echo "SKIP random inp1.txt: minstep is not built"
fi

# --- A 64 MiB line (only its first 10 bytes are read: 123) and a quarter
# of a million cases of eight 1s (one round each) plus one case 1..8 (eight
# rounds): 262144 + 8 wraps to 8. Peak memory stays under 8 MiB.
fresh
{
  printf '       123'
  head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' 'x'
  printf '\r\n1\r\n2\r\n3\r\n4\r\n5\r\n'
} >"$work/run/t.6"
{ yes $'1\r' | head -n $((262144 * 8)); printf '%s\r\n' 1 2 3 4 5 6 7 8; } >"$work/run/t.8"
{ average_line 6 0.06; average_line 8 0.08; for n in 10 12 14 16 18 20 22 24; do average_line "$n" 0.00; done; } >"$work/expected"
if need /usr/bin/time time; then measure=(/usr/bin/time -f %M -o "$work/peak"); else measure=(); fi
for p in "${experiment_programs[@]}"; do
  in_dir "$work/run" timeout 120 "${measure[@]}" "$bin/$p" </dev/null >"$work/actual"
  rc=$?
  check_no_signal "large/$p" "$rc"
  if [ "$p" = subrounds ]; then
    expect_exit "large/$p" 0 && compare "large/$p" "$work/expected" "$work/actual"
  else
    [ "$rc" -eq 0 ] || fail "large/$p: exit $rc, expected 0"
  fi
  if [ "$sanitized" = 1 ]; then
    continue  # the sanitizers' shadow memory is no measure of the program
  elif [ ${#measure[@]} -eq 0 ]; then
    echo "SKIP large/$p memory: /usr/bin/time is missing"
  elif [ "$(cat "$work/peak")" -ge 8192 ]; then
    fail "large/$p: peak memory $(cat "$work/peak") KiB, expected under 8192"
  fi
done

finish "fault checks"
