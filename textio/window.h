// The read-ahead window of a Source (textfile.h): the bytes from ahead to
// aheadEnd come next after the buffer's, and the unread bytes of the
// buffer are always the ones just before ahead. These are the moves that
// keep that rule, for the sources that have a window (their fills and
// top-ups) and for the readers that take bytes from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/textfile.h"

namespace textio {

// The bytes in the window.
inline size_t WindowSize(const Source& s) { return static_cast<size_t>(s.aheadEnd - s.ahead); }

// Where the reader stands in the window's memory: at the first unread
// byte of the buffer, or of the window when the buffer is used up.
inline const uint8_t* ReadPosition(const TextFile& f) { return f.source.ahead - (f.end - f.pos); }

// The fill of a source with a window: the next 128 bytes of the window
// (fewer at its end) into the buffer. Gives their count.
inline uint16_t FillFromWindow(TextFile& f) {
  const size_t n = std::min(WindowSize(f.source), size_t{kBufferSize});
  std::memcpy(f.buffer, f.source.ahead, n);
  f.source.ahead += n;
  return static_cast<uint16_t>(n);
}

// The unread bytes of the buffer back into the window, the buffer used up.
inline void HandBackToWindow(TextFile& f) {
  f.source.ahead = ReadPosition(f);
  f.pos = f.end = 0;
}

// The window's next byte, when it has one, into the used-up buffer, so
// that AtEnd can answer without a fill.
inline void BufferNextWindowByte(TextFile& f) {
  if (f.source.ahead < f.source.aheadEnd) {
    f.buffer[0] = *f.source.ahead++;
    f.pos = 0;
    f.end = 1;
  }
}

// The window's bytes moved to `to`, in memory of the source's own where
// they fit (a top-up makes room behind them so).
inline void MoveWindow(Source& s, uint8_t* to) {
  const size_t n = WindowSize(s);
  std::memmove(to, s.ahead, n);
  s.ahead = to;
  s.aheadEnd = to + n;
}

}  // namespace textio
