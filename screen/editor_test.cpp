// The line editor over scripted key codes with a fake screen: the key
// table, the 126-character cap, the recall keys and their limit, typed
// characters overwriting the previous line in the buffer, the echo at the
// left edge below a wrapped line, and the bell for a refused character.
#include "screen/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen/fake_screen.h"
#include "screen/keys.h"

namespace screen {
namespace {

constexpr uint8_t kCanary = 0xA5;

// The console's buffer with canaries behind it, a screen and a cursor.
struct Console {
  Console(int width, int height) : screen(width, height), model(MakeCursorModel(width, height)) {
    std::memset(memory, kCanary, sizeof memory);
  }

  // Feeds every key, also after Enter; returns the
  // bytes the line filled. The whole line is read before the next one, so
  // the next line's recall limit is its filled length.
  std::string Line(const std::string& keys) {
    LineEditor ed = StartLine(memory, readPos);
    for (char k : keys) EditKey(ed, static_cast<uint8_t>(k), model, screen.Sink());
    readPos = FilledLength(ed);
    return std::string(reinterpret_cast<const char*>(memory), static_cast<size_t>(readPos));
  }

  bool CanariesIntact() const {
    for (size_t i = kLineBufferSize; i < sizeof memory; ++i) {
      if (memory[i] != kCanary) return false;
    }
    return true;
  }

  FakeScreen screen;
  CursorModel model;
  uint8_t memory[kLineBufferSize + 8];
  int readPos = 0;
};

const char kEsc = 27, kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19, kCtrlZ = 26;

std::string S(std::initializer_list<char> keys) { return std::string(keys); }

TEST(LineEditor, KeyTable) {
  struct Case {
    const char* name;
    std::string previous;  // a line entered before, "" for none
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"Enter on an empty line", "", "\r", "\r\n"},
      {"typed characters", "", "abc\r", "abc\r\n"},
      {"keys after Enter are not taken", "", "ab\rcd\b\r", "ab\r\n"},
      {"bytes 128-255 are characters", "", "\x84\xff\x80\r", "\x84\xff\x80\r\n"},
      {"Backspace", "", "abc\b\r", "ab\r\n"},
      {"Ctrl-S", "", "abc" + S({kCtrlS}) + "d\r", "abd\r\n"},
      {"Backspace on an empty line", "", "\b\ba\r", "a\r\n"},
      {"Esc", "", "abc" + S({kEsc}) + "xy\r", "xy\r\n"},
      {"Ctrl-A", "", "abc" + S({kCtrlA}) + "\r", "\r\n"},
      {"ignored controls", "", "a" + S({kCtrlZ, 0, 2, 9, 10, 31}) + "b\r", "ab\r\n"},
      // recall: the previous line's bytes from the same positions
      {"Ctrl-D twice", "hello\r", S({kCtrlD, kCtrlD}) + "\r", "he\r\n"},
      {"Ctrl-F stops at the line end", "hello\r", S({kCtrlF, kCtrlD}) + "\r", "hello\r\n"},
      {"Ctrl-F after typing over", "hello\r", "J" + S({kCtrlF}) + "\r", "Jello\r\n"},
      {"recall brings back what was typed over", "hello\r", "help\b\b" + S({kCtrlF}) + "\r",
       "helpo\r\n"},
      {"nothing to recall on the first line", "", S({kCtrlF, kCtrlD}) + "\r", "\r\n"},
      {"nothing to recall after an empty line", "\r", S({kCtrlF}) + "\r", "\r\n"},
      {"past the old line's end", "hi\r", "abc" + S({kCtrlD}) + "\r", "abc\r\n"},
      // the limit follows a line typed longer than the previous one
      {"limit follows", "hi\r", "abcdef" + S({kEsc, kCtrlF}) + "\r", "abcdef\r\n"},
  };
  for (const Case& c : cases) {
    Console con(20, 4);
    if (!c.previous.empty()) con.Line(c.previous);
    EXPECT_EQ(con.Line(c.keys), c.line) << c.name;
    EXPECT_TRUE(con.CanariesIntact()) << c.name;
  }
}

// Typed characters overwrite the previous line from byte 0; behind the new
// line end the rest of the old one stays.
TEST(LineEditor, OverwritesThePreviousLine) {
  Console con(40, 4);
  con.Line("hello world\r");
  EXPECT_EQ(con.Line("hi\r"), "hi\r\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(con.memory), 13), "hi\r\no world\r\n");
  // The next recall limit is 4, so only "hi" can come back.
  EXPECT_EQ(con.Line(S({kCtrlF}) + "\r"), "hi\r\n");
}

// The 127th character and all further ones are ignored without echo.
TEST(LineEditor, CapOf126CharactersWithoutEcho) {
  Console con(40, 6);
  Clear(con.model, con.screen.Sink());
  LineEditor ed = StartLine(con.memory, 0);
  for (int i = 0; i < 130; ++i) EditKey(ed, 'x', con.model, con.screen.Sink());
  EXPECT_EQ(ed.length, 126);
  EXPECT_EQ(con.model.col, 126 % 40);
  EXPECT_EQ(con.model.row, 126 / 40);
  EXPECT_EQ(con.screen.Row(3), std::string(6, 'x') + std::string(34, ' '));

  EXPECT_TRUE(EditKey(ed, '\r', con.model, con.screen.Sink()));
  EXPECT_EQ(FilledLength(ed), 128);
  EXPECT_EQ(con.memory[126], 13);
  EXPECT_EQ(con.memory[127], 10);
  EXPECT_TRUE(con.CanariesIntact());

  // A recalled 126-character line is whole again, with room for its end.
  con.readPos = FilledLength(ed);
  EXPECT_EQ(con.Line(S({kCtrlF}) + "zz\r"), std::string(126, 'x') + "\r\n");
}

// The echo on a 5-column screen that was not cleared ('.' cells): Backspace
// never moves up, so removing a character echoed on the previous screen
// line blanks the first cell of the current line and leaves it visible above.
TEST(LineEditor, EchoAtTheLeftEdge) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> rows;
    int col, row;
  };
  const Case cases[] = {
      {"Backspace", "abc\b", {"ab ..", ".....", "....."}, 2, 0},
      {"Backspace on an empty line echoes nothing", "\b", {".....", ".....", "....."}, 0, 0},
      {"arrows and Ctrl-Z echo nothing", S({0, kCtrlZ}), {".....", ".....", "....."}, 0, 0},
      {"typed past the edge", "abcdefg", {"abcde", "fg...", "....."}, 2, 1},
      {"Backspace below a wrapped line", "abcde\b", {"abcde", " ....", "....."}, 0, 1},
      {"then typing again", "abcde\bf", {"abcde", "f....", "....."}, 1, 1},
      {"Esc below a wrapped line", "abcdefg" + S({kEsc}), {"abcde", "  ...", "....."}, 0, 1},
      {"Enter", "ab\r", {"ab...", ".....", "....."}, 0, 1},
  };
  for (const Case& c : cases) {
    Console con(5, 3);
    con.Line(c.keys);
    std::string want;
    for (const std::string& r : c.rows) want += r + '\n';
    EXPECT_EQ(con.screen.Text(), want) << c.name;
    EXPECT_EQ(con.model.col, c.col) << c.name;
    EXPECT_EQ(con.model.row, c.row) << c.name;
  }
}

// A character code page 866 lacks rings the bell and changes nothing else:
// not the line, not the cursor. The keys the editor ignores, and those it
// cannot carry out, stay silent.
TEST(LineEditor, RefusedCharacterRingsTheBell) {
  const std::vector<int> full(126, 'x');
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string line;
    int bells;
    int col;  // the cursor before Enter, at the end of the echo
  };
  const Case cases[] = {
      {"between characters", {'a', kRefusedKey, 'b'}, "ab", 1, 2},
      {"on an empty line, twice", {kRefusedKey, kRefusedKey}, "", 2, 0},
      {"ignored keys", {0, kCtrlZ, 2, 9, 10, 31}, "", 0, 0},
      {"Backspace, Esc and recall with nothing to do", {8, kEsc, kCtrlD, kCtrlF}, "", 0, 0},
  };
  for (const Case& c : cases) {
    Console con(40, 4);
    LineEditor ed = StartLine(con.memory, 0);
    for (int k : c.keys) EditKey(ed, k, con.model, con.screen.Sink());
    EXPECT_EQ(con.screen.bells, c.bells) << c.name;
    EXPECT_EQ(con.model.col, c.col) << c.name;
    EXPECT_EQ(con.screen.Row(0), c.line + std::string(40 - c.line.size(), '.')) << c.name;
    EditKey(ed, 13, con.model, con.screen.Sink());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(con.memory),
                          static_cast<size_t>(FilledLength(ed))),
              c.line + "\r\n")
        << c.name;
  }

  // On a full line, where a character is ignored without echo, the refused
  // one still rings; after Enter nothing rings.
  Console con(40, 6);
  LineEditor ed = StartLine(con.memory, 0);
  for (int k : full) EditKey(ed, k, con.model, con.screen.Sink());
  EditKey(ed, 'y', con.model, con.screen.Sink());
  EXPECT_EQ(con.screen.bells, 0);
  EditKey(ed, kRefusedKey, con.model, con.screen.Sink());
  EXPECT_EQ(con.screen.bells, 1);
  EXPECT_EQ(ed.length, 126);
  EXPECT_TRUE(EditKey(ed, 13, con.model, con.screen.Sink()));
  EditKey(ed, kRefusedKey, con.model, con.screen.Sink());
  EXPECT_EQ(con.screen.bells, 1);
}

TEST(LineEditor, ReadPositionBeyondTheBufferIsClamped) {
  uint8_t buffer[kLineBufferSize] = {};
  EXPECT_EQ(StartLine(buffer, 500).recallLimit, 128);
  EXPECT_EQ(StartLine(buffer, -1).recallLimit, 0);
}

}  // namespace
}  // namespace screen
