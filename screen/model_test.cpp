// The drawing rules on small windows, checked on a fake screen that sees
// only the operations: wrapping at the last column, scrolling on a line
// feed and on a wrap at the bottom, the left edge, the bell, control bytes
// drawn as glyphs, clearing and the window's clamps.
#include "screen/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/fake_screen.h"

namespace screen {
namespace {

// Joins rows into FakeScreen::Text() form.
std::string Rows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + '\n';
  return text;
}

void Write(CursorModel& m, FakeScreen& s, const std::string& bytes) {
  DrawBytes(m, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s.Sink());
}

TEST(CursorModel, DrawingRules) {
  struct Case {
    const char* name;
    int width, height;
    std::string bytes;  // drawn after a Clear
    std::vector<std::string> rows;
    int col, row;
    int scrolls, bells;
  };
  const Case cases[] = {
      {"plain text", 5, 3, "abc", {"abc  ", "     ", "     "}, 3, 0, 0, 0},
      // the last column moves the cursor to the next line at once
      {"fill a line", 5, 3, "abcde", {"abcde", "     ", "     "}, 0, 1, 0, 0},
      {"wrap", 5, 3, "abcdef", {"abcde", "f    ", "     "}, 1, 1, 0, 0},
      {"line end after a full line", 5, 3, "abcde\r\nx", {"abcde", "     ", "x    "}, 1, 2, 0, 0},
      // line feed and carriage return
      {"LF keeps the column", 5, 3, "ab\ncd", {"ab   ", "  cd ", "     "}, 4, 1, 0, 0},
      {"CR to column 0", 5, 3, "abc\rX", {"Xbc  ", "     ", "     "}, 1, 0, 0, 0},
      {"LF at the bottom scrolls", 5, 3, "a\r\nb\r\nc\n", {"b    ", "c    ", "     "}, 1, 2, 1, 0},
      {"wrap at the bottom scrolls", 3, 2, "abcdefg", {"def", "g  "}, 1, 1, 1, 0},
      {"last cell scrolls at once", 3, 2, "abcdef", {"def", "   "}, 0, 1, 1, 0},
      {"one cell window", 1, 1, "ab", {" "}, 0, 0, 2, 0},
      // backspace
      {"BS moves left, erases nothing", 5, 3, "abc\b", {"abc  ", "     ", "     "}, 2, 0, 0, 0},
      {"BS then overwrite", 5, 3, "abc\bX", {"abX  ", "     ", "     "}, 3, 0, 0, 0},
      {"BS stops at column 0", 5, 3, "\b\bx", {"x    ", "     ", "     "}, 1, 0, 0, 0},
      {"BS after a wrap stays on the line",
       5,
       3,
       "abcde\b",
       {"abcde", "     ", "     "},
       0,
       1,
       0,
       0},
      // the bell draws nothing
      {"bell", 5, 3, "a\ab", {"ab   ", "     ", "     "}, 2, 0, 0, 1},
      // every other byte is a glyph, the controls included
      {"controls are glyphs",
       8,
       1,
       std::string("\0\t\x0c\x1b\x1a\x7f\xff", 7),
       {std::string("\0\t\x0c\x1b\x1a\x7f\xff ", 8)},
       7,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    FakeScreen s(c.width, c.height);
    CursorModel m = MakeCursorModel(c.width, c.height, 2, 1);
    Clear(m, s.Sink());
    Write(m, s, c.bytes);
    ShowCursor(m, s.Sink());
    EXPECT_EQ(s.Text(), Rows(c.rows)) << c.name;
    EXPECT_EQ(m.col, c.col) << c.name;
    EXPECT_EQ(m.row, c.row) << c.name;
    EXPECT_EQ(s.cursorCol, c.col) << c.name;
    EXPECT_EQ(s.cursorRow, c.row) << c.name;
    EXPECT_EQ(s.scrolls, c.scrolls) << c.name;
    EXPECT_EQ(s.bells, c.bells) << c.name;
  }
}

// The 80th character of an 80-column line puts the cursor at the start of
// the next line, so a CR LF right behind it leaves an empty line.
TEST(CursorModel, EightiethCharacterThenLineEnd) {
  FakeScreen s(80, 25);
  CursorModel m = MakeCursorModel(80, 25);
  Clear(m, s.Sink());
  Write(m, s, std::string(80, '=') + "\r\n" + "next");
  EXPECT_EQ(s.Row(0), std::string(80, '='));
  EXPECT_EQ(s.Row(1), std::string(80, ' '));
  EXPECT_EQ(s.Row(2), "next" + std::string(76, ' '));
  EXPECT_EQ(m.col, 4);
  EXPECT_EQ(m.row, 2);
}

// A renderer must draw the bottom-right glyph before it scrolls.
TEST(CursorModel, GlyphInTheLastCellComesBeforeTheScroll) {
  FakeScreen s(2, 1);
  CursorModel m = MakeCursorModel(2, 1, 1, 0);
  Draw(m, 'z', s.Sink());
  ASSERT_EQ(s.ops.size(), 2u);
  EXPECT_EQ(s.ops[0].kind, OpKind::kGlyph);
  EXPECT_EQ(s.ops[0].byte, 'z');
  EXPECT_EQ(s.ops[0].col, 1);
  EXPECT_EQ(s.ops[1].kind, OpKind::kScrollUp);
}

TEST(CursorModel, ClearBlanksEverythingAndHomesTheCursor) {
  FakeScreen s(4, 2);
  CursorModel m = MakeCursorModel(4, 2, 3, 1);
  Write(m, s, "q");  // what the shell left: '.' cells and a glyph
  Clear(m, s.Sink());
  EXPECT_EQ(s.Text(), Rows({"    ", "    "}));
  EXPECT_EQ(m.col, 0);
  EXPECT_EQ(m.row, 0);
  Write(m, s, "hi");
  EXPECT_EQ(s.Text(), Rows({"hi  ", "    "}));
}

// Without a Clear the cursor starts where the caller says and the other
// cells stay as they were, also when they scroll.
TEST(CursorModel, StartsAtTheGivenCursor) {
  FakeScreen s(4, 2);
  CursorModel m = MakeCursorModel(4, 2, 1, 1);
  Write(m, s, "xyz");
  EXPECT_EQ(s.Text(), Rows({".xyz", "    "}));
  EXPECT_EQ(s.scrolls, 1);
}

TEST(CursorModel, SizeAndCursorAreClamped) {
  struct Case {
    int width, height, col, row;
    int wantWidth, wantHeight, wantCol, wantRow;
  };
  const Case cases[] = {
      {80, 25, 10, 5, 80, 25, 10, 5},
      {0, 0, 0, 0, 1, 1, 0, 0},
      {-3, -3, -1, -1, 1, 1, 0, 0},
      {1000, 1000, 999, 999, kMaxWidth, kMaxHeight, kMaxWidth - 1, kMaxHeight - 1},
      {80, 25, 80, 25, 80, 25, 79, 24},
  };
  for (const Case& c : cases) {
    const CursorModel m = MakeCursorModel(c.width, c.height, c.col, c.row);
    EXPECT_EQ(m.width, c.wantWidth) << c.width;
    EXPECT_EQ(m.height, c.wantHeight) << c.height;
    EXPECT_EQ(m.col, c.wantCol) << c.col;
    EXPECT_EQ(m.row, c.wantRow) << c.row;
  }
}

}  // namespace
}  // namespace screen
