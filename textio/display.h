// The character set of the user's terminal, told once from the locale of
// the environment, and the one table of glyphs that shows code page 866
// bytes in it: the console output at a terminal and the screen console
// both draw through it. For a single-byte set other than 866 it also holds
// the code page 866 byte of each typed byte from 0x80 on. Part of the
// platform layer: it asks the C library's locale and iconv.
#pragma once

#include <cstdint>

#include "textio/charset.h"

namespace textio {

struct Display {
  DisplayCharset charset = DisplayCharset::kUtf8;
  GlyphTable glyphs;
  int16_t keyMap[128] = {};  // kOther only: the byte for 0x80 + i, -1 for none
};

// UTF-8 and 866 from the tables of charset.h; any other set through iconv
// (a glyph it cannot show becomes '?', a typed byte without a code page 866
// character no key). The process's own locale is left as it was.
void LoadDisplay(Display& d);

// The terminal's display of this run: loaded at the first call, the same
// table at every later one.
const Display& TerminalDisplay();

}  // namespace textio
