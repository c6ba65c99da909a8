// The console output: every write operation appends its bytes to one
// 128-byte buffer, which goes to the destination whenever it is full. A
// character device also gets the buffer at the end of every write
// operation; a file or pipe gets 128-byte blocks and the rest at the stop.
// The destination is the standard output or, in the screen programs, the
// screen console, which installs itself with OpenConsoleOutput.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "real/real.h"
#include "textio/status.h"

namespace textio {

constexpr size_t kOutputBufferSize = 128;

// Where the console output's bytes go. write takes all `count` bytes (1 to
// 128) or fails with a run-time code; it is never given a byte twice.
// charDevice picks the flushing rule. The break is looked at after every
// write operation; breakFirst looks at it before as well, so that nothing
// more is written once it is pressed (the screen console draws the text of
// the write in progress first, then "^C").
struct Destination {
  IoStatus (*write)(void* context, const uint8_t* bytes, size_t count) = nullptr;
  void* context = nullptr;
  bool charDevice = false;
  bool breakFirst = false;
};

// The console output on descriptor 1: whether it is a character device and
// a regular file asked once now; at a terminal whose character set is not
// CP866, bytes 128 to 255 are shown as their glyphs (display.h);
// files and pipes get the bytes unchanged.
Destination StandardOutputDestination();

// Opens the console output on a destination with an empty buffer. Bytes
// still waiting for a former destination are written to it first.
void OpenConsoleOutput(Destination destination);

// Writes the waiting bytes and closes the output; gives the status of that
// last write instead of stopping (the stop sequence calls it). Writes after
// this are dropped.
IoStatus CloseConsoleOutput();

// The write operations. A text shorter than the width (16-bit, above 32767
// taken as 32767) is preceded by blanks up to it; a longer one is written
// whole. A refused write stops the run with its code (101 for a full disk).
void WriteText(std::string_view text, int width = 0);
void WriteInteger(int32_t value, int width = 0);
void WriteFixed(real::Real x, int width, int decimals);
void WriteScientific(real::Real x, int width);
void WriteLineEnd();

}  // namespace textio
