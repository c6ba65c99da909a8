// The character set of the user's terminal, told from the locale of the
// environment: the glyph table for showing code page 866 bytes in it and,
// for a single-byte set other than 866, the code page 866 byte of each
// typed byte from 0x80 on.
#pragma once

#include <cstdint>

#include "screen/render.h"
#include "textio/charset.h"

namespace screen {

struct Display {
  textio::DisplayCharset charset = textio::DisplayCharset::kUtf8;
  GlyphTable glyphs;
  int16_t keyMap[128] = {};  // kOther only: the byte for 0x80 + i, -1 for none
};

// UTF-8 and 866 from the tables of render.h; any other set through iconv
// (a glyph it cannot show becomes '?', a typed byte without a code page 866
// character no key). The process's own locale is left as it was.
void LoadDisplay(Display& d);

}  // namespace screen
