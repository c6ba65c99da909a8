#!/usr/bin/env bash
# minstep at a terminal: run inside tmux at 80 x 25, keys sent, the screen,
# the cursor, the exit status and the terminal's modes afterwards checked.
# usage: minstep_tmux.sh SCENARIO MINSTEP
#   example   the result line, two Enters, exit 0, standard output empty
#   missing   no inp1.txt: the report on the screen, exit 2
#   redirect  no inp1.txt, standard output to a file: the report there
#   break     Ctrl-C while waiting: "^C", exit 255
#   sigterm   SIGTERM while waiting: the modes restored, killed by SIGTERM
#   sighup    the same for SIGHUP
#   sigquit   the same for SIGQUIT
#   editing   Backspace, Ctrl-S, Esc, recall, ignored keys, Cyrillic
#   long      the 126-character cap, wrapping past column 80
#   resize    the window resized while it waits: it goes on and ends normally
#   help      --help: the usage below what was on the screen, nothing else touched
#   grow      started at 40 x 5, grown to 40 x 12: two long lines scroll within
#             the window's five lines, the lines below stay blank
#   shrink    started at 40 x 12, shrunk to 40 x 5: the view follows the lines
#             being typed, the lines above it are not drawn over it
#   follow    shrunk to 20 x 5 and grown again while a key is awaited: the
#             window drawn at once around the cursor; then 40 characters
#             typed at 20 x 5: the end of the line in view
#   endless-zero, endless-silent, endless-unopened
#             inp1.txt that never ends (/dev/zero, a FIFO whose writer is
#             silent, a FIFO nobody opens): Ctrl-C shows "^C" and ends it
#             with 255 at once; endless-term and endless-quit: SIGTERM and
#             SIGQUIT end it by the signal; the modes restored each time
set -u
scenario=$1
minstep=$2
# shellcheck source=tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"

mkdir "$work/run"
{
  printf 'x001 10\r\nx002 10.5\r\nx003 10.25\r\n'
  for i in $(seq 4 106); do printf 'x%03d 10.5\r\n' "$i"; done
} >"$work/run/inp1.txt"

result='Минимальный шаг равен h= 0.250'
report='Runtime error 002 at 0001:0002.'

case $scenario in
  example)
    start "$minstep" redirect
    expect_row 0 "$result"
    expect_cursor 30,0
    keys Enter
    expect_cursor 0,1
    expect_running
    keys Enter
    expect_end 0
    expect_empty minstep "$work/out" "standard output"
    ;;
  missing)
    rm "$work/run/inp1.txt"
    start "$minstep"
    expect_end 2
    expect_row 0 "$report"
    ;;
  redirect)
    rm "$work/run/inp1.txt"
    start "$minstep" redirect
    expect_end 2
    printf '%s\r\n' "$report" >"$work/expected"
    compare "the output file" "$work/expected" "$work/out"
    expect_row 0 ""  # cleared, and nothing else drawn
    ;;
  break)
    start "$minstep"
    expect_row 0 "$result"
    typed 'ab'
    expect_row 0 "${result}ab"
    keys C-c
    expect_end 255
    expect_row 0 "${result}ab^C"
    expect_row 1 ""
    ;;
  sigterm | sighup | sigquit)
    signal=${scenario#sig}
    start "$minstep"
    expect_row 0 "$result"
    kill -"${signal^^}" "$(cat "$work/pid")"
    expect_end $((128 + $(kill -l "${signal^^}")))  # it died by the signal
    ;;
  editing)
    start "$minstep"
    expect_row 0 "$result"
    typed 'abcd'
    keys BSpace
    expect_row 0 "${result}abc "
    keys C-s  # Ctrl-S is an editing key, not flow control
    expect_row 0 "${result}ab"
    # Keys that change nothing: arrows, a function key, Home, Delete,
    # Ctrl-Z (no suspend) and Ctrl-\ (no quit).
    # shellcheck disable=SC1003  # the key is C-\
    keys Up Left F1 Home DC C-z 'C-\'
    typed 'Жж€x'  # the euro sign is not in code page 866: ignored
    expect_row 0 "${result}abЖжx"
    expect_cursor 35,0
    keys Escape  # alone: nothing follows within the wait
    expect_row 0 "$result"
    expect_cursor 30,0
    typed 'hello'
    keys Enter
    expect_cursor 0,1
    keys C-d C-d
    expect_row 1 "he"
    keys C-f
    expect_row 1 "hello"
    keys C-d  # the recall limit: nothing more to recall
    typed '!'
    expect_row 1 "hello!"
    keys Enter
    expect_end 0
    ;;
  resize)
    start "$minstep"
    expect_row 0 "$result"
    tmx resize-window -x 40 -y 10
    typed 'abc'
    tmx resize-window -x 120 -y 40
    keys Enter
    typed 'def'
    keys Enter
    # The size is the pane's, not the program's: compare the other modes.
    # shellcheck disable=SC2016  # expanded at each try
    wait_until '[ -s "$work/after" ]'
    sed -i 1d "$work/before" "$work/after"
    expect_end 0
    ;;
  long)
    start "$minstep"
    expect_row 0 "$result"
    typed "$(printf '%0130d' 0 | tr 0 y)"  # 130 characters, 4 beyond the cap
    expect_row 0 "$result$(printf '%050d' 0 | tr 0 y)"
    expect_row 1 "$(printf '%076d' 0 | tr 0 y)"
    expect_cursor 76,1
    # Backspace never moves up: the first cell of the second row is blanked
    # for the character echoed at the end of the first row.
    for i in $(seq 77); do keys BSpace; done
    expect_row 0 "$result$(printf '%050d' 0 | tr 0 y)"
    expect_row 1 ""
    expect_cursor 0,1
    keys Enter
    keys C-f  # recalls the 49 characters left in the line
    expect_row 2 "$(printf '%049d' 0 | tr 0 y)"
    keys Enter
    expect_end 0
    ;;
  help)
    expect_help "$minstep"
    ;;
  grow | shrink)
    # Two typed lines of 126 characters: the first in the rest of the
    # result's row (10), two rows of 40 and 36; the second in rows of 40,
    # each row different (the period 7 does not divide 40), and 6.
    ys=$(printf '%0126d' 0 | tr 0 y)
    zs=$(printf 'abcdefg%.0s' $(seq 18))
    if [ "$scenario" = grow ]; then
      size=40x5 start "$minstep"
      expect_row 0 "$result"
      resize 40 12
    else
      size=40x12 start "$minstep"
      expect_row 0 "$result"
      resize 40 5
    fi
    typed "$ys"
    keys Enter
    typed "$zs"
    keys Enter
    expect_end_resized 0
    if [ "$scenario" = grow ]; then
      expect_rows 0 "${zs:0:40}" "${zs:40:40}" "${zs:80:40}" "${zs:120}" '' '' '' '' '' '' '' ''
    else
      expect_rows 0 "${zs:0:40}" "${zs:40:40}" "${zs:80:40}" "${zs:120}" ''
    fi
    ;;
  follow)
    start "$minstep"
    expect_row 0 "$result"
    # The result's row from column 11 on, the cursor behind it in the last
    # column; no key is pressed.
    resize 20 5
    expect_row 0 ' шаг равен h= 0.250'
    expect_cursor 19,0
    resize 80 25
    expect_row 0 "$result"
    expect_cursor 30,0
    resize 20 5
    typed 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN'
    expect_row 0 'vwxyzABCDEFGHIJKLMN'
    expect_cursor 19,0
    keys Enter
    expect_row 0 'Минимальный шаг раве'
    expect_cursor 0,1
    keys Enter
    expect_end_resized 0
    ;;
  endless-*)
    rm "$work/run/inp1.txt"
    writer=
    case $scenario in
      endless-zero) ln -s /dev/zero "$work/run/inp1.txt" ;;
      endless-unopened) mkfifo "$work/run/inp1.txt" ;;
      *)
        mkfifo "$work/run/inp1.txt"
        { exec sleep 60 >"$work/run/inp1.txt"; } &
        writer=$!
        ;;
    esac
    start "$minstep"
    sleep 0.2  # a moment inside the endless read
    case $scenario in
      endless-term) kill -TERM "$(cat "$work/pid")" && code=$((128 + $(kill -l TERM))) ;;
      endless-quit) kill -QUIT "$(cat "$work/pid")" && code=$((128 + $(kill -l QUIT))) ;;
      *) keys C-c && code=255 ;;
    esac
    expect_end "$code"
    [ "$code" != 255 ] || { expect_row 0 '^C' && expect_cursor 0,1; }
    [ -z "$writer" ] || kill "$writer"
    ;;
  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "--- screen at the end:"
  tmx capture-pane -p
fi
finish "minstep $scenario"
