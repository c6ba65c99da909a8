// The character set taken from the environment's locale, the glyph table
// and key map built for a set that is neither UTF-8 nor 866 (ASCII, the
// "C" locale's, through iconv), and the process's locale left alone.
#include "textio/display.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace textio {
namespace {

std::string Glyph(const Display& d, uint8_t byte) {
  return std::string(d.glyphs.text[byte], d.glyphs.length[byte]);
}

TEST(LoadDisplay, AsciiLocaleShowsWhatItCanAndNeverAControl) {
  setenv("LC_ALL", "C", 1);
  Display d;
  LoadDisplay(d);
  unsetenv("LC_ALL");
  ASSERT_EQ(d.charset, DisplayCharset::kOther);
  EXPECT_EQ(Glyph(d, 'h'), "h");
  EXPECT_EQ(Glyph(d, 0x00), " ");
  for (int b = 1; b < 32; ++b) EXPECT_EQ(Glyph(d, static_cast<uint8_t>(b)), "?") << b;
  EXPECT_EQ(Glyph(d, 0x7f), "?");
  EXPECT_EQ(Glyph(d, 0x8c), "?");  // Cyrillic М has no ASCII form
  for (int i = 0; i < 128; ++i) EXPECT_EQ(d.keyMap[i], -1) << i;
  // The process's own locale is untouched.
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C");
}

TEST(LoadDisplay, Utf8LocaleShowsEveryByteAsItsGlyph) {
  setenv("LC_ALL", "C.UTF-8", 1);
  Display d;
  LoadDisplay(d);
  unsetenv("LC_ALL");
  if (d.charset != DisplayCharset::kUtf8) GTEST_SKIP() << "no C.UTF-8 locale here";
  EXPECT_EQ(Glyph(d, 0x8c), "\u041c");
  EXPECT_EQ(Glyph(d, 0x01), "\u263a");
}

// What the console output shows at a terminal: bytes 128 to 255 through the
// glyphs whenever the set is not CP866.
// LC_ALL as it was, whichever way the test ends.
struct SavedLcAll {
  SavedLcAll() : had(std::getenv("LC_ALL") != nullptr), value(had ? std::getenv("LC_ALL") : "") {}
  ~SavedLcAll() {
    if (had) {
      setenv("LC_ALL", value.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  bool had;
  std::string value;
};

TEST(LoadDisplay, FollowsTheLocaleAndLeavesItAlone) {
  const SavedLcAll saved;
  std::string before = setlocale(LC_CTYPE, nullptr);

  setenv("LC_ALL", "C.UTF-8", 1);
  Display utf8;
  LoadDisplay(utf8);
  // A system whose locale files cannot be loaded (another byte order) has none.
  if (utf8.charset != DisplayCharset::kUtf8) GTEST_SKIP() << "no C.UTF-8 locale here";
  EXPECT_EQ(Glyph(utf8, 0x80), "\xD0\x90");      // А
  EXPECT_EQ(Glyph(utf8, 0xB0), "\xE2\x96\x91");  // ░
  EXPECT_EQ(Glyph(utf8, 0xFF), "\xC2\xA0");      // no-break space

  setenv("LC_ALL", "C", 1);
  Display ascii;
  LoadDisplay(ascii);
  EXPECT_NE(ascii.charset, DisplayCharset::kCp866);
  EXPECT_EQ(Glyph(ascii, 0x80), "?");

  EXPECT_EQ(std::string(setlocale(LC_CTYPE, nullptr)), before);
}

}  // namespace
}  // namespace textio
