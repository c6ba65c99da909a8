// The controlling terminal of the screen console (/dev/tty, so that the
// standard output may go elsewhere): raw mode and its restoring on every
// way out, fatal signals included; the window size and the cursor position
// asked at start-up; the codes from terminfo; single bytes read with the
// break and the Esc wait in view; whole frames written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/render.h"

namespace screen {

// Opens /dev/tty and reads its modes. False when the process has no
// controlling terminal (or it cannot be used); nothing is changed then.
bool OpenTerminal();

// Raw mode: no echo, no canonical input, no output post-processing (a line
// feed moves down in the same column), no flow control (Ctrl-S and Ctrl-Q
// are keys), the erase and end-of-file characters and Ctrl-V as plain
// keys, Ctrl-Z and Ctrl-\ as keys rather than signals; Ctrl-C (the
// interrupt character) still raises SIGINT, the break. SIGTERM, SIGHUP and
// SIGQUIT restore the terminal and then end the process as they would have.
// SIGWINCH is watched from here on (textio::platform::WatchResize).
void EnterRawMode();

// Back to the modes as found, with the sequences that undo ours (auto
// margins), and the signal handlers given back. Does nothing the second
// time.
void RestoreTerminal();

// The terminal's erase character as found (0 when it has none).
uint8_t EraseCharacter();

// Columns and lines: the window size, else terminfo's, else 80 x 25.
void WindowSize(int* width, int* height);

// The terminal's size now, as its window size reports it; false when it
// reports none.
bool CurrentSize(int* width, int* height);

// The codes for the renderer: terminfo's for TERM, each missing one (or all,
// when TERM has no entry) in its VT100 form. On a terminal that scrolls by
// itself when its bottom-right cell is written (auto margins without the
// deferred wrap), auto margins are switched off here and back on at the
// restore.
TerminalCodes LoadTerminalCodes();

// Asks the terminal where its cursor is (0-based), waiting at most
// timeoutMs for the answer. Keys typed meanwhile are kept for
// ReadTerminalByte. False when no answer came.
bool QueryCursor(int timeoutMs, int* col, int* row);

enum class ReadResult : uint8_t {
  kByte,     // *byte holds the next byte
  kTimeout,  // nothing within the timeout
  kBreak,    // the break is pending (it may have arrived while waiting)
  kResized,  // the terminal's size changed while waiting (SIGWINCH)
  kGone,     // the terminal is gone (hung up, or reading fails)
};

// The next byte from the terminal; timeoutMs < 0 waits without limit. The
// break and a change of the terminal's size are looked at without a gap
// before the wait, so a Ctrl-C or a resize that comes just before never
// leaves the wait blocked.
ReadResult ReadTerminalByte(uint8_t* byte, int timeoutMs);

// Drops every byte waiting to be read.
void DiscardInput();

// Writes all n bytes; a terminal that refuses them is left alone (the
// screen console has no failures to report).
void WriteTerminal(const char* bytes, size_t n);

}  // namespace screen
