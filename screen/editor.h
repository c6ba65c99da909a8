// The keyboard line editor of the screen console: one line edited in the
// 128-byte buffer of the console input, fed one key code at a time, with
// its echo drawn through the cursor model. Pure: the caller reads the keys
// (keys.h), runs the break check after each, and renders the operations.
#pragma once

#include <cstdint>

#include "screen/model.h"

namespace screen {

constexpr int kLineBufferSize = 128;  // the console input's buffer
constexpr int kMaxLineChars = 126;    // room for the line end 13, 10

// The editor's state. Typed characters overwrite the previous line in the
// buffer from byte 0 on; the recall keys copy the previous line's bytes
// from the same positions, up to the recall limit.
struct LineEditor {
  uint8_t* buffer = nullptr;  // kLineBufferSize bytes
  uint8_t length = 0;         // characters in the line, without the line end
  uint8_t recallLimit = 0;    // how far the previous line reached, 0..128
  bool complete = false;      // Enter was pressed; the line end is stored
};

// Starts an empty line over `buffer`. readPos is the buffer's read position
// when the fill began: the previous line's length with its line end, 0 for
// the first line; it becomes the recall limit (above 128 taken as 128).
LineEditor StartLine(uint8_t* buffer, int readPos);

// Handles one key code:
//   8, 19    remove the last character, echo BS blank BS (nothing if empty);
//   27, 1    remove every character, each with BS blank BS;
//   4        recall one character: while the line is shorter than the recall
//            limit and the buffer's byte at the line's next position is 32 or
//            above, that byte becomes the next character and is echoed;
//   6        recall as for 4, repeatedly, while it applies;
//   13       echo 13, 10; store 13, 10 behind the line; the line is complete;
//   32..255  append and echo while the line holds fewer than 126 characters
//            (the recall limit follows a longer line); else ignored, no echo;
//   kRefusedKey (a typed character code page 866 lacks): the bell, and
//            nothing else changes;
//   0 (extended keys), 26 and the other codes below 32: ignored, silently.
// Keys after completion are ignored. Returns `complete`.
bool EditKey(LineEditor& ed, int key, CursorModel& m, const OpSink& sink);

// The bytes the line fills in the buffer: its characters, and once it is
// complete the line end too (length + 2).
int FilledLength(const LineEditor& ed);

}  // namespace screen
