#!/usr/bin/env bash
# deltamin at a terminal: run inside tmux at 80 x 25, values typed, the
# screen, the cursor, the exit status and the terminal's modes checked.
# usage: deltamin_tmux.sh SCENARIO DELTAMIN
#   example     n = 3; 1, 1.5, 4: the dialogue and "dmin= 5.0E-01", then a number ends it
#   one-line    "3 1 1.5 4" on one line
#   bad-count   2.5 at the count prompt: the report, exit 106
#   equal       x[1] = x[2]: " 0.0E+00"
#   count-12    twelve values
#   break       Ctrl-C at a value prompt, behind typed keys: "^C", exit 255
#   sigterm     SIGTERM at the final pause: the modes restored, killed by SIGTERM
#   search-break Ctrl-C during the search of 10080 values: "^C" at once, exit 255
#   help        --help: the usage below what was on the screen, nothing else touched
#   grow        started at 40 x 5, the pane grown to 40 x 12: the dialogue scrolls in
#               the five lines of the window, the lines below stay blank
#   shrink      started at 40 x 12, shrunk to 40 x 5 (then grown again): what is
#               in view is the window's part around the cursor, also while the
#               window scrolls
#   hint        given arguments: after the normal end, a run-time error, the break
#               and SIGTERM, the one line on standard error below the screen, with
#               the terminal's own line end (its modes were restored before it)
#   minus-sign  "2 −1.5 1" pasted with U+2212: the same screen as with '-', dmin= 2.5E+00
#   bell        a character code page 866 lacks rings the bell and is not taken;
#               the keys the editor ignores stay silent
set -u
scenario=$1
deltamin=$2
# shellcheck source=tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"
mkdir "$work/run"

heading='Осуществляется ввод X'

# Before a scenario's next start: the server of the last one gone, so that
# the new session does not reach it while it exits ("server exited
# unexpectedly").
server_gone() {
  local pid
  pid=$(tmx display -p '#{pid}' 2>/dev/null)
  tmx kill-server 2>/dev/null
  [ -z "$pid" ] || wait_until '! kill -0 "$pid" 2>/dev/null' || fail "tmux did not end"
}

case $scenario in
  example)
    start "$deltamin"
    expect_row 0 '   n  = '
    for v in 3 1 1.5 4; do typed "$v"; keys Enter; done
    expect_row 0 '   n  = 3'
    expect_row 1 "$heading"
    expect_row 2 'x[1]=1'
    expect_row 3 'x[2]=1.5'
    expect_row 4 'x[3]=4'
    expect_row 5 'Found delta min'
    expect_row 6 'dmin= 5.0E-01'
    expect_cursor 13,6
    expect_running
    typed 7
    keys Enter
    expect_end 0
    ;;
  one-line)
    start "$deltamin"
    typed '3 1 1.5 4'
    keys Enter
    expect_row 0 '   n  = 3 1 1.5 4'
    expect_row 1 "$heading"
    expect_row 2 'x[1]=x[2]=x[3]=Found delta min'
    expect_row 3 'dmin= 5.0E-01'
    expect_cursor 13,3
    expect_running
    keys Enter  # an empty line is passed over by the final pause
    expect_running
    typed 0
    keys Enter
    expect_end 0
    ;;
  bad-count)
    start "$deltamin"
    typed 2.5
    keys Enter
    expect_end 106
    expect_row 0 '   n  = 2.5'
    expect_row 1 'Runtime error 106 at 0005:0000.'
    ;;
  equal)
    start "$deltamin"
    typed '3 1 1 4'
    keys Enter
    expect_row 3 'dmin= 0.0E+00'
    typed 0
    keys Enter
    expect_end 0
    ;;
  count-12)
    start "$deltamin"
    typed 12
    keys Enter
    for v in 10 20 30 40 50 60 70 80 90 100 110 112; do typed "$v"; keys Enter; done
    expect_row 13 'x[12]=112'
    expect_row 14 'Found delta min'
    expect_row 15 'dmin= 2.0E+00'
    typed 0
    keys Enter
    expect_end 0
    ;;
  break)
    start "$deltamin"
    typed 2
    keys Enter
    expect_row 2 'x[1]='
    typed 1.2
    # Keys that the program has not read when Ctrl-C comes are thrown away
    # with the rest of the input: the echo first.
    expect_row 2 'x[1]=1.2'
    keys C-c
    expect_end 255
    expect_row 2 'x[1]=1.2^C'
    expect_cursor 0,3
    ;;
  sigterm)
    start "$deltamin"
    typed '2 1 3'
    keys Enter
    expect_row 3 'dmin= 2.0E+00'
    kill -TERM "$(cat "$work/pid")"
    expect_end $((128 + $(kill -l TERM)))
    ;;
  search-break)
    # 10080 values, 63 to a line: one typed line, then each further line
    # recalled whole with Ctrl-F. The search of 10^8 pairs takes about a
    # second (much longer in a sanitizer build); the break ends it at once,
    # so "^C" shows on the line below "Found delta min" and no "dmin=".
    start "$deltamin"
    typed 10080
    keys Enter
    typed "$(printf '1 %.0s' $(seq 63))"
    keys Enter
    recall=()
    for _ in $(seq 159); do recall+=(C-f Enter); done
    keys "${recall[@]}"
    wait_until 'tmx capture-pane -p | tr -d "\\n" | grep -q "Found delta min"' || fail "no search"
    keys C-c
    expect_end 255
    # The lines of x[i]= prompts run on past the right edge, so the rows
    # are joined first.
    tmx capture-pane -p | tr -d '\n' | grep -q 'Found delta min^C$' ||
      fail "no ^C below Found delta min: $(tmx capture-pane -p | tail -4)"
    ;;
  help)
    expect_help "$deltamin"
    ;;
  grow)
    size=40x5 start "$deltamin"
    expect_row 0 '   n  = '
    resize 40 12
    for v in 6 1 2 3 4 5 6.5; do typed "$v"; keys Enter; done
    expect_rows 0 'x[4]=4' 'x[5]=5' 'x[6]=6.5' 'Found delta min' 'dmin= 1.0E+00' '' '' '' '' '' '' ''
    expect_cursor 13,4
    typed 0
    keys Enter
    expect_end_resized 0
    ;;
  shrink)
    size=40x12 start "$deltamin"
    expect_row 0 '   n  = '
    resize 40 5
    typed 12
    keys Enter
    for v in 10 20 30 40 50 60 70 80 90 100 110; do typed "$v"; keys Enter; done
    # Four lines later the window has scrolled: its top is x[3]; in view
    # are its last five lines, with the cursor.
    typed 112
    keys Enter
    expect_rows 0 'x[10]=100' 'x[11]=110' 'x[12]=112' 'Found delta min' 'dmin= 2.0E+00'
    expect_cursor 13,4
    # Grown again, the whole window is in view, the pane's new lines blank.
    resize 40 14
    typed 5
    expect_rows 0 'x[3]=30' 'x[4]=40' 'x[5]=50' 'x[6]=60' 'x[7]=70' 'x[8]=80' 'x[9]=90' \
      'x[10]=100' 'x[11]=110' 'x[12]=112' 'Found delta min' 'dmin= 2.0E+005' '' ''
    expect_cursor 14,11
    keys Enter
    expect_end_resized 0
    ;;
  hint)
    note='deltamin: takes no arguments; reads its values from the keyboard'
    # The normal end: the line below the final number, the cursor at the
    # start of the next line, as a line feed moves it with the modes back.
    args='examples -x' start "$deltamin"
    expect_row 0 '   n  = '
    typed '2 1 3'
    keys Enter
    expect_row 3 'dmin= 2.0E+00'
    expect_running
    typed 0
    keys Enter
    expect_end 0
    expect_rows 0 '   n  = 2 1 3' "$heading" 'x[1]=x[2]=Found delta min' 'dmin= 2.0E+000' "$note" ''
    expect_cursor 0,5
    # A run-time error: below its report.
    server_gone
    args=x start "$deltamin"
    typed 2.5
    keys Enter
    expect_end 106
    expect_rows 0 '   n  = 2.5' 'Runtime error 106 at 0005:0000.' "$note" ''
    expect_cursor 0,3
    # The break: below the ^C.
    server_gone
    args=x start "$deltamin"
    typed 2
    keys Enter
    expect_row 2 'x[1]='
    keys C-c
    expect_end 255
    expect_rows 2 'x[1]=^C' "$note" ''
    # SIGTERM at the final pause: where the cursor stands, behind the result
    # (the shell of the pane tells the signal on the line below).
    server_gone
    args=x start "$deltamin"
    typed '2 1 3'
    keys Enter
    expect_row 3 'dmin= 2.0E+00'
    kill -TERM "$(cat "$work/pid")"
    expect_end $((128 + $(kill -l TERM)))
    expect_row 3 "dmin= 2.0E+00$note"
    ;;
  minus-sign)
    # The screen after the result, with '-' typed and with U+2212 pasted.
    for minus in hyphen minus-sign; do
      server_gone
      start "$deltamin"
      expect_row 0 '   n  = '
      if [ $minus = hyphen ]; then typed '2 -1.5 1'; else typed '2 −1.5 1'; fi
      keys Enter
      expect_rows 0 '   n  = 2 -1.5 1' "$heading" 'x[1]=x[2]=Found delta min' 'dmin= 2.5E+00'
      expect_cursor 13,3
      tmx capture-pane -p >"$work/screen-$minus"
      typed 0
      keys Enter
      expect_end 0
    done
    cmp -s "$work/screen-hyphen" "$work/screen-minus-sign" ||
      fail "the screens differ: $(diff "$work/screen-hyphen" "$work/screen-minus-sign")"
    ;;
  bell)
    # The raw output of the pane, where a bell is its BEL byte. A letter
    # typed and taken back marks how far the output has come: its UTF-8 is
    # in no other output of the program.
    start "$deltamin"
    expect_row 0 '   n  = '
    tmx pipe-pane "cat >>'$work/raw'"
    bells() { tr -cd '\a' <"$work/raw" | wc -c; }
    mark() {  # mark ROW TEXT: the row as it reads without the mark
      typed Ж
      wait_until 'grep -q Ж "$work/raw"' || fail "the mark is not in the output"
      keys BSpace
      expect_row "$1" "$2"
    }
    # Esc (first: an Esc with a key behind it is Alt and the key), function
    # keys, arrows, Home, Delete, Ctrl-Z and another control key, Backspace
    # on an empty line: no bell.
    keys Escape F5 F12 Up Home DC C-z C-b BSpace
    mark 0 '   n  = '
    [ "$(bells)" -eq 0 ] || fail "an ignored key rang the bell $(bells) time(s)"
    # The euro sign and a CJK character: a bell each, nothing taken.
    typed 2
    typed €
    wait_until '[ "$(bells)" -eq 1 ]' || fail "$(bells) bell(s) for the euro sign"
    expect_row 0 '   n  = 2'
    expect_cursor 9,0
    typed 中
    wait_until '[ "$(bells)" -eq 2 ]' || fail "$(bells) bell(s) after a CJK character"
    typed ' 1 3'
    keys Enter
    expect_rows 0 '   n  = 2 1 3' "$heading" 'x[1]=x[2]=Found delta min' 'dmin= 2.0E+00'
    mark 3 'dmin= 2.0E+00'
    [ "$(bells)" -eq 2 ] || fail "$(bells) bell(s) in all, expected 2"
    typed 0
    keys Enter
    expect_end 0
    ;;
  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac

finish "deltamin $scenario"
