# shellcheck shell=bash
# shellcheck disable=SC2016  # the conditions of wait_until expand at each try
# Helpers for running a screen program inside tmux (80 x 25 unless $size
# says otherwise, as WIDTHxHEIGHT) in a UTF-8
# locale: a private tmux server per run, a wrapper in the pane that records
# the terminal's modes before and after the program and its exit status,
# and polling (with a time limit) instead of fixed sleeps.
# Sourced by the scenario scripts, after they set $scenario; the scratch
# folder $work and the failure count come from the shared e2e library,
# which also ends the server and everything in its pane with the script.

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL tmux is missing: install the package tmux (scripts/install-deps installs it)"
  exit 1
fi

export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
unset TMUX  # a private server, also when the tests run inside tmux
# shellcheck source=../e2e_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"
# The server's socket lies in $work, so that it goes with the scratch
# folder, and is named after the build tree of the program under test,
# numcon-screen-MARK-PID-RANDOM (build_mark), so that the servers of one
# tree are told from another's (tests/leftovers.sh looks for them so).
export TMUX_TMPDIR=$work
socket=''
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap '[ -z "$socket" ] || tmx kill-server 2>/dev/null; end_of_script' EXIT
# shellcheck disable=SC2154  # set by the scenario script
fail_prefix="$scenario: "  # each failure names the scenario

# start PROGRAM [REDIRECT]: runs PROGRAM in $work/run in a fresh pane; with
# REDIRECT its standard output goes to $work/out, else to the terminal.
# The wrapper leaves $work/pid (the program's own pid), $work/rc, and the
# `stty -a` output before and after the program. $args (words) are the
# program's arguments; $banner, when set, is a line written to the pane
# before the program starts.
start() {
  local program=$1 redirect=${2:-} args=${args:-} banner=${banner:-} geometry=${size:-80x25}
  if [ -z "$socket" ]; then
    build_mark "${program%/*}" socket
    socket="numcon-screen-$socket-$$-$RANDOM"
  fi
  rm -f "$work/pid" "$work/rc" "$work/before" "$work/after" "$work/out"
  # The wrapper outlives a Ctrl-C sent to the foreground (its trap is not
  # inherited: the program starts with the default action).
  cat >"$work/pane.sh" <<EOF
trap : INT
ulimit -c 0
cd "$work/run"
stty -a >"$work/before"
[ -z "$banner" ] || echo "$banner"
if [ -n "$redirect" ]; then exec 3>"$work/out"; else exec 3>&1; fi
sh -c 'echo \$\$ >"$work/pid"; exec "\$0" $args' "$program" >&3
echo \$? >"$work/rc"
stty -a >"$work/after"
exec sleep 60
EOF
  tmx kill-server 2>/dev/null
  tmx new-session -d -x "${geometry%x*}" -y "${geometry#*x}" "sh '$work/pane.sh'"
  # The program is running once the pid is there and the modes changed.
  wait_until '[ -s "$work/pid" ] && { [ -e "$work/rc" ] || [ "$(pane_tty_modes)" != "$(cat "$work/before")" ]; }' ||
    fail "the program did not start"
}

pane_tty_modes() { stty -a <"$(tmx display -p '#{pane_tty}')" 2>/dev/null; }

# wait_until CONDITION: polls every 20 ms for up to 5 s.
wait_until() {
  local i
  for i in $(seq 250); do
    if eval "$1"; then return 0; fi
    sleep 0.02
  done
  return 1
}

# Row ROW of the screen without its trailing blanks.
screen_row() { tmx capture-pane -p | sed -n "$(($1 + 1))p" | sed 's/ *$//'; }
cursor() { tmx display -p '#{cursor_x},#{cursor_y}'; }

# expect_row ROW TEXT: waits until the screen row reads TEXT (trailing
# blanks aside).
expect_row() {
  local row=$1 text
  text=$(printf '%s' "$2" | sed 's/ *$//')
  wait_until '[ "$(screen_row "$row")" = "$text" ]' ||
    fail "row $row is '$(screen_row "$row")', expected '$text'"
}

expect_cursor() {
  local place=$1
  wait_until '[ "$(cursor)" = "$place" ]' || fail "cursor at $(cursor), expected $place"
}

# expect_end CODE: waits for the program's end, checks its exit status and
# that the terminal's modes are as they were before it.
expect_end() {
  local code=$1
  wait_until '[ -s "$work/after" ]' || { fail "the program did not end"; return; }
  [ "$(cat "$work/rc")" = "$code" ] || fail "exit status $(cat "$work/rc"), expected $code"
  cmp -s "$work/before" "$work/after" || {
    fail "terminal modes not restored"
    diff "$work/before" "$work/after"
  }
}

# expect_running: the program has not ended (checked after its echo).
expect_running() {
  [ ! -e "$work/rc" ] || fail "the program ended early with $(cat "$work/rc")"
}

keys() { tmx send-keys "$@"; }
typed() { tmx send-keys -l "$1"; }

# expect_help PROGRAM: PROGRAM --help at the terminal writes its usage below
# the line already there, leaves the screen and the modes alone, ends with 0.
expect_help() {
  local program=$1 lines i
  "$program" --help >"$work/help" </dev/null
  banner='left on the screen' args=--help start "$program"
  expect_end 0
  expect_row 0 'left on the screen'
  lines=$(wc -l <"$work/help")
  for i in $(seq "$lines"); do expect_row "$i" "$(sed -n "${i}p" "$work/help")"; done
  expect_cursor "0,$((lines + 1))"
}

# resize WIDTH HEIGHT: the pane's new size, waited for until its terminal
# reports it (tmux may pass it on a little later).
resize() {
  # shellcheck disable=SC2034  # in the condition
  local wanted="$2 $1"
  tmx resize-window -x "$1" -y "$2"
  wait_until '[ "$(stty size <"$(tmx display -p "#{pane_tty}")" 2>/dev/null)" = "$wanted" ]' ||
    fail "the pane did not become $1 x $2"
}

# The pane's scroll region as "top,bottom".
scroll_region() { tmx display -p '#{scroll_region_upper},#{scroll_region_lower}'; }

# expect_rows FIRST TEXT...: rows FIRST, FIRST + 1, ... read the texts.
expect_rows() {
  local row=$1 text
  shift
  for text in "$@"; do
    expect_row "$row" "$text"
    row=$((row + 1))
  done
}

# expect_end_resized CODE: expect_end for a pane whose size has changed,
# which the first line of `stty -a` shows; the other modes compared, and
# the scroll region the whole pane again.
expect_end_resized() {
  wait_until '[ -s "$work/after" ]'
  sed -i 1d "$work/before" "$work/after"
  expect_end "$1"
  local height
  height=$(tmx display -p '#{pane_height}')
  [ "$(scroll_region)" = "0,$((height - 1))" ] || fail "scroll region $(scroll_region) left behind"
}
