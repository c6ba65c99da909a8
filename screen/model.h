// The cursor model of the screen console: a window of width x height cells
// and a cursor, moved by the drawing rules of the console. Every change of
// the screen goes out as an abstract operation to a caller-given sink, so a
// renderer can repeat it on a terminal without relying on the terminal's own
// wrapping or scrolling. Pure: no I/O, no heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace screen {

// Larger windows are clamped to this size; smaller than 1 x 1 becomes 1 x 1.
constexpr int kMaxWidth = 512;
constexpr int kMaxHeight = 256;

enum class OpKind : uint8_t {
  kGlyph,     // draw `byte`'s glyph in cell (col, row); the cursor is not implied
  kScrollUp,  // the top line is lost, a blank line is added at the bottom
  kBell,      // sound the bell
  kClear,     // every cell blank (the visible cursor is left to kCursor)
  kCursor,    // the visible cursor goes to (col, row): the end of a batch
};

struct Op {
  OpKind kind = OpKind::kGlyph;
  uint8_t byte = 0;  // kGlyph only
  uint16_t col = 0;  // kGlyph and kCursor
  uint16_t row = 0;  // kGlyph and kCursor
};

// Receives the operations in the order they take effect.
struct OpSink {
  void (*emit)(void* context, const Op& op) = nullptr;
  void* context = nullptr;
};

struct CursorModel {
  uint16_t width = 80;
  uint16_t height = 25;
  uint16_t col = 0;  // 0 .. width - 1
  uint16_t row = 0;  // 0 .. height - 1
};

// A model with the size clamped to 1..kMaxWidth x 1..kMaxHeight and the
// cursor clamped into the window.
CursorModel MakeCursorModel(int width, int height, int col = 0, int row = 0);

// Draws one byte by the drawing rules:
//   7   kBell; the cursor stays;
//   8   one column left unless in column 0; nothing is erased;
//   10  one line down in the same column; on the last line kScrollUp instead;
//   13  to column 0;
//   any other byte (the other controls included): kGlyph at the cursor, then
//       one column right; from the last column at once to column 0 of the
//       next line, scrolling as for 10.
void Draw(CursorModel& m, uint8_t byte, const OpSink& sink);
void DrawBytes(CursorModel& m, const uint8_t* bytes, size_t n, const OpSink& sink);

// All cells blank (kClear) and the cursor at (0, 0).
void Clear(CursorModel& m, const OpSink& sink);

// Ends a batch: kCursor with the cursor's position.
void ShowCursor(const CursorModel& m, const OpSink& sink);

}  // namespace screen
