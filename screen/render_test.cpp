// The renderer checked against small terminal emulators: the bytes it
// writes are played on an emulated VT100 screen, which must end up as the
// cursor model's screen, cell for cell and with the same cursor. The two
// emulators differ where real terminals do: after a glyph in the last
// column one is in a deferred wrap, the other (auto margins off) stays put.
#include "screen/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/fake_screen.h"
#include "textio/charset.h"

namespace screen {
namespace {

enum class Margin { kDeferredWrap, kNoAutoMargin };

// Just enough of a VT100 for the renderer's output: printable UTF-8
// characters, CR, LF (no output post-processing: the column stays), BS,
// BEL, ESC [ r ; c H, ESC [ H, ESC [ 2 J and the scroll region ESC [ t ; b r.
// Anything else fails the test.
struct Vt100 {
  Vt100(int w, int h, Margin m)
      : width(w), height(h), margin(m), cells(w * h, "."), bottom(h - 1) {}

  // A new size, the lines kept from the top (cut or extended with '.'), the
  // scroll region the whole screen again, as terminals do.
  void Resize(int w, int h) {
    std::vector<std::string> resized(w * h, ".");
    for (int r = 0; r < std::min(h, height); ++r) {
      for (int c = 0; c < std::min(w, width); ++c) resized[r * w + c] = cells[r * width + c];
    }
    cells = resized;
    width = w;
    height = h;
    top = 0;
    bottom = h - 1;
    col = std::min(col, w - 1);
    row = std::min(row, h - 1);
  }

  void Play(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }

  std::string Row(int r) const {
    std::string s;
    for (int c = 0; c < width; ++c) s += cells[r * width + c];
    return s;
  }

  int width, height;
  Margin margin;
  std::vector<std::string> cells;
  int top = 0, bottom;  // the scroll region
  int col = 0, row = 0;
  bool wrapPending = false;
  int bells = 0;

 private:
  void LineFeed() {
    wrapPending = false;
    if (row != bottom) {
      if (row + 1 < height) ++row;
      return;
    }
    cells.erase(cells.begin() + top * width, cells.begin() + (top + 1) * width);
    cells.insert(cells.begin() + bottom * width, width, " ");
  }

  void Print(const std::string& ch) {
    if (wrapPending) {
      col = 0;
      LineFeed();
    }
    cells[row * width + col] = ch;
    if (col + 1 < width) {
      ++col;
    } else if (margin == Margin::kDeferredWrap) {
      wrapPending = true;
    }
  }

  size_t Escape(const std::string& b, size_t i) {
    EXPECT_EQ(b.at(i + 1), '[') << "unknown escape at " << i;
    size_t j = i + 2;
    std::vector<int> params(1, 0);
    while (j < b.size() && (isdigit(static_cast<unsigned char>(b[j])) || b[j] == ';')) {
      if (b[j] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (b[j] - '0');
      }
      ++j;
    }
    const char final = b.at(j);
    wrapPending = false;
    if (final == 'H') {
      // A place beyond the screen is taken as its edge.
      row = std::min(std::max(params[0], 1), height) - 1;
      col = params.size() > 1 ? std::min(std::max(params[1], 1), width) - 1 : 0;
    } else if (final == 'J' && params[0] == 2) {
      cells.assign(cells.size(), " ");
    } else if (final == 'r') {
      top = std::max(params[0], 1) - 1;
      bottom = (params.size() > 1 && params[1] > 0 ? std::min(params[1], height) : height) - 1;
      row = col = 0;
    } else {
      ADD_FAILURE() << "unknown sequence ending in " << final;
    }
    return j + 1;
  }

  size_t Step(const std::string& b, size_t i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    switch (c) {
      case 27: return Escape(b, i);
      case '\r':
        col = 0;
        wrapPending = false;
        return i + 1;
      case '\n': LineFeed(); return i + 1;
      case '\a': ++bells; return i + 1;
      case '\b':
        if (col > 0) --col;
        wrapPending = false;
        return i + 1;
      default: break;
    }
    EXPECT_GE(c, 32) << "control byte " << int{c} << " sent to the terminal";
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    Print(b.substr(i, n));
    return i + n;
  }
};

// The renderer over a recording writer; every update counted.
struct Recorder {
  std::string bytes;
  int writes = 0;
};

void Record(void* context, const char* bytes, size_t n) {
  auto* rec = static_cast<Recorder*>(context);
  rec->bytes.append(bytes, n);
  ++rec->writes;
}

textio::GlyphTable Utf8Glyphs() {
  textio::GlyphTable t;
  textio::BuildUtf8Glyphs(t);
  return t;
}

struct Rig {
  Rig(int w, int h, int col, int row) : model(MakeCursorModel(w, h, col, row)), screen(w, h) {
    renderer.glyphs = &glyphs;
    renderer.width = w;
    renderer.height = h;
    renderer.frame.write = Record;
    renderer.frame.context = &out;
    renderer.cells = &cells;
  }

  // One ScreenWrite: the bytes drawn, the cursor shown, one update sent.
  void Write(const std::string& text) {
    const OpSink both{Both, this};
    DrawBytes(model, reinterpret_cast<const uint8_t*>(text.data()), text.size(), both);
    ShowCursor(model, both);
    EndUpdate(renderer);
  }

  void ClearAll() {
    const OpSink both{Both, this};
    Clear(model, both);
    ShowCursor(model, both);
    EndUpdate(renderer);
  }

  static void Both(void* context, const Op& op) {
    auto* rig = static_cast<Rig*>(context);
    rig->screen.Apply(op);
    Render(rig->renderer, op);
  }

  // The model's screen as the terminal should show it.
  std::string ExpectedCell(int r, int c) const {
    const char cell = screen.cells[r * screen.width + c];
    if (cell == '.') return ".";  // what was there before
    const uint8_t b = static_cast<uint8_t>(cell);
    return std::string(glyphs.text[b], glyphs.length[b]);
  }
  std::string ExpectedRow(int r) const {
    std::string s;
    for (int c = 0; c < screen.width; ++c) s += ExpectedCell(r, c);
    return s;
  }

  textio::GlyphTable glyphs = Utf8Glyphs();
  WindowCells cells;
  CursorModel model;
  FakeScreen screen;
  Renderer renderer;
  Recorder out;
};

// A cursor placed just before the step: the model's place at start-up.
struct Case {
  const char* name;
  int width, height, col, row;
  bool clearFirst;
  std::vector<std::string> writes;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // The last column: the cursor is on the next line at once, and a line
      // end right behind leaves an empty line.
      {"full line then line end", 10, 4, 0, 0, true, {"0123456789", "\r\n", "x"}},
      {"wrap in the middle of a write", 10, 4, 6, 1, false, {"abcdefghij"}},
      {"last column, then backspace", 10, 4, 8, 0, false, {"ab", "\b\bc"}},
      // The bottom line: line feeds and wraps scroll the whole screen.
      {"line feeds at the bottom", 8, 3, 0, 2, false, {"one\r\n", "two\r\n", "three"}},
      {"wrap in the bottom-right cell", 8, 3, 5, 2, false, {"xyz", "w"}},
      {"line feed keeps the column", 8, 3, 3, 2, false, {"a\nb"}},
      {"long text scrolls many times", 5, 3, 0, 0, true, {std::string(37, 'q')}},
      // Every other byte is a glyph, control bytes and Cyrillic included.
      {"control bytes as glyphs",
       12,
       3,
       0,
       0,
       true,
       {std::string("\x01\x02\x1b\x00\x1f\x7f\x1a", 7) + "\xff\xb0\xdb"}},
      {"cyrillic",
       40,
       3,
       0,
       0,
       true,
       {"\x8c\xa8\xad\xa8\xac\xa0\xab\xec\xad\xeb\xa9 \xe8\xa0\xa3 h= 0.250"}},
      {"bell and backspace at the edge", 6, 2, 0, 1, false, {"\a\bz\a"}},
  };
  return cases;
}

TEST(Render, TerminalShowsTheModelsScreen) {
  for (Margin margin : {Margin::kDeferredWrap, Margin::kNoAutoMargin}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) +
                   (margin == Margin::kDeferredWrap ? " (deferred wrap)" : " (no auto margin)"));
      Rig rig(c.width, c.height, c.col, c.row);
      Vt100 term(c.width, c.height, margin);
      term.col = c.col;
      term.row = c.row;
      int updates = 0;
      if (c.clearFirst) {
        rig.ClearAll();
        ++updates;
      }
      for (const std::string& w : c.writes) {
        rig.Write(w);
        ++updates;
      }
      term.Play(rig.out.bytes);
      for (int r = 0; r < c.height; ++r) EXPECT_EQ(term.Row(r), rig.ExpectedRow(r)) << "row " << r;
      EXPECT_EQ(term.col, rig.model.col);
      EXPECT_EQ(term.row, rig.model.row);
      EXPECT_EQ(term.bells, rig.screen.bells);
      EXPECT_EQ(rig.out.writes, updates) << "one write per update";
    }
  }
}

TEST(Render, AddressesTheCursorAfterTheLastColumn) {
  Rig rig(4, 3, 0, 0);
  rig.Write("abcde");
  EXPECT_EQ(rig.out.bytes, "\x1b[1;1Habcd\x1b[2;1He");
  rig.out.bytes.clear();
  rig.Write("f");  // the cursor is known again: no address
  EXPECT_EQ(rig.out.bytes, "f");
}

TEST(Render, ScrollsFromTheLastLine) {
  Rig rig(4, 3, 2, 2);
  rig.renderer.cursorKnown = true;
  rig.renderer.col = 2;
  rig.renderer.row = 2;
  rig.Write("\n\r\n");
  EXPECT_EQ(rig.out.bytes, "\n\n\x1b[3;1H");  // in place twice, then column 0
}

// Terminal row `row` and the cursor show the window from (originCol,
// originRow): every cell in view, and the cursor in its place in the view.
void ExpectView(const Vt100& term, const Rig& rig, int originCol, int originRow) {
  EXPECT_EQ(rig.renderer.originCol, originCol);
  EXPECT_EQ(rig.renderer.originRow, originRow);
  const int shownWidth = std::min<int>(term.width, rig.model.width);
  const int shownHeight = std::min<int>(term.height, rig.model.height);
  for (int r = 0; r < shownHeight; ++r) {
    for (int c = 0; c < shownWidth; ++c) {
      EXPECT_EQ(term.cells[r * term.width + c], rig.ExpectedCell(r + originRow, c + originCol))
          << "terminal row " << r << " column " << c;
    }
  }
  EXPECT_EQ(term.col, rig.model.col - originCol);
  EXPECT_EQ(term.row, rig.model.row - originRow);
}

// The window keeps its start-up size of 8 x 4 when the terminal's changes
// after the first line: a taller terminal scrolls the window's lines alone
// and keeps its other lines ('.'); a shorter or narrower one shows the
// part of the window that holds the cursor, cut, never folded onto its
// last line or column, also while the window scrolls; after the change
// the part in view is drawn again, whatever the terminal did with its
// lines ('#'). Between updates the scroll region is the whole terminal.
// The writes end with the cursor in column 3 of the window's last line.
TEST(Render, WindowKeepsItsSizeWhenTheTerminalChanges) {
  const std::vector<std::string> lines = {
      "one\r\n", "two\r\n", "three\r\n", "four\r\n", "a long line of text\r\n", "end"};
  struct {
    const char* name;
    int width, height;
    bool moved;                // the terminal scrambled its lines in the change
    int originCol, originRow;  // the window's cell in the terminal's corner at the end
  } cases[] = {
      {"taller", 8, 7, false, 0, 0},
      {"shorter", 8, 2, false, 0, 2},
      {"narrower", 5, 4, false, 0, 0},
      {"wider and taller", 11, 6, false, 0, 0},
      {"narrower and shorter", 3, 3, false, 1, 1},
      {"shorter, lines moved", 8, 3, true, 0, 1},
      {"narrower, lines moved", 4, 4, true, 0, 0},
      {"one cell", 1, 1, false, 3, 3},
  };
  for (Margin margin : {Margin::kDeferredWrap, Margin::kNoAutoMargin}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (margin == Margin::kDeferredWrap ? " (deferred wrap)" : ""));
      Rig rig(8, 4, 0, 0);
      SetTerminalSize(rig.renderer, 8, 4);
      Vt100 term(8, 4, margin);
      rig.ClearAll();
      rig.Write("first\r\n");
      term.Play(rig.out.bytes);
      rig.out.bytes.clear();
      term.Resize(c.width, c.height);
      if (c.moved) term.cells.assign(term.cells.size(), "#");
      SetTerminalSize(rig.renderer, c.width, c.height);
      for (const std::string& line : lines) {
        rig.Write(line);
        term.Play(rig.out.bytes);
        rig.out.bytes.clear();
        EXPECT_EQ(term.top, 0);
        EXPECT_EQ(term.bottom, c.height - 1);
      }
      ExpectView(term, rig, c.originCol, c.originRow);
      for (int r = 0; r < c.height; ++r) {
        for (int col = 0; col < c.width; ++col) {
          if (r < 4 || col >= 8) continue;  // in the window, or beside it
          EXPECT_EQ(term.cells[r * c.width + col], ".") << "row " << r << " column " << col;
        }
      }
    }
  }
}

// A change of size shows the cursor's part of the window at once, without
// a write; then the view follows the cursor by as little as it must, to
// the right, back to the left and down, and the whole window is in view
// again once the terminal has room for it.
TEST(Render, ViewFollowsTheCursor) {
  struct Step {
    const char* what;
    int width, height;  // the terminal's size for this step
    const char* write;  // nullptr: the size alone
    int originCol, originRow;
  };
  const Step steps[] = {
      {"line typed", 10, 4, "abcdefgh", 0, 0},
      {"shrunk to 4 x 2", 4, 2, nullptr, 5, 0},
      {"typed on", 4, 2, "i", 6, 0},  // the cursor in the window's last column
      {"backspaced to column 2", 4, 2, "\b\b\b\b\b\b\b", 2, 0},
      {"wrapped to the next line", 4, 2, "\rabcdefghij", 0, 0},
      {"down to the last line", 4, 2, "\r\n\n\nxyz", 0, 2},
      {"one column more", 5, 2, nullptr, 0, 2},
      {"grown back", 10, 4, nullptr, 0, 0},
      {"grown beyond the window", 12, 6, "!", 0, 0},
  };
  for (Margin margin : {Margin::kDeferredWrap, Margin::kNoAutoMargin}) {
    Rig rig(10, 4, 0, 0);
    SetTerminalSize(rig.renderer, 10, 4);
    Vt100 term(10, 4, margin);
    rig.ClearAll();
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) +
                   (margin == Margin::kDeferredWrap ? " (deferred wrap)" : ""));
      if (step.width != term.width || step.height != term.height) {
        term.Resize(step.width, step.height);
        term.cells.assign(term.cells.size(), "#");  // whatever the terminal made of its lines
        SetTerminalSize(rig.renderer, step.width, step.height);
        if (step.write == nullptr) {  // the redraw on the resize itself: an empty update
          ShowCursor(rig.model, RendererSink(rig.renderer));
          EndUpdate(rig.renderer);
        }
      }
      if (step.write) rig.Write(step.write);
      term.Play(rig.out.bytes);
      rig.out.bytes.clear();
      ExpectView(term, rig, step.originCol, step.originRow);
    }
  }
}

}  // namespace
}  // namespace screen
