// The character set taken from the environment's locale, and the glyph
// table and key map built for a set that is neither UTF-8 nor 866 (ASCII,
// the "C" locale's, through iconv).
#include "screen/display.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

namespace screen {
namespace {

std::string Glyph(const Display& d, uint8_t byte) {
  return std::string(d.glyphs.text[byte], d.glyphs.length[byte]);
}

TEST(Display, AsciiLocaleShowsWhatItCanAndNeverAControl) {
  setenv("LC_ALL", "C", 1);
  Display d;
  LoadDisplay(d);
  unsetenv("LC_ALL");
  ASSERT_EQ(d.charset, textio::DisplayCharset::kOther);
  EXPECT_EQ(Glyph(d, 'h'), "h");
  EXPECT_EQ(Glyph(d, 0x00), " ");
  for (int b = 1; b < 32; ++b) EXPECT_EQ(Glyph(d, static_cast<uint8_t>(b)), "?") << b;
  EXPECT_EQ(Glyph(d, 0x7f), "?");
  EXPECT_EQ(Glyph(d, 0x8c), "?");  // Cyrillic М has no ASCII form
  for (int i = 0; i < 128; ++i) EXPECT_EQ(d.keyMap[i], -1) << i;
  // The process's own locale is untouched.
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C");
}

TEST(Display, Utf8Locale) {
  setenv("LC_ALL", "C.UTF-8", 1);
  Display d;
  LoadDisplay(d);
  unsetenv("LC_ALL");
  if (d.charset != textio::DisplayCharset::kUtf8) GTEST_SKIP() << "no C.UTF-8 locale here";
  EXPECT_EQ(Glyph(d, 0x8c), "\u041c");
  EXPECT_EQ(Glyph(d, 0x01), "\u263a");
}

}  // namespace
}  // namespace screen
