// The drawing rules over a cursor, as a stream of operations.
#include "screen/model.h"

namespace screen {
namespace {

// Clamps while still an int, so -3 with low 1 gives 1 instead of wrapping to 65533.
uint16_t ClampTo(int v, int low, int high) {
  if (v < low) v = low;
  if (v > high) v = high;
  return static_cast<uint16_t>(v);
}

// The Op lives only during the call, so a sink that keeps it must copy it; sink.emit must be set.
void Emit(const OpSink& sink, OpKind kind, uint8_t byte = 0, uint16_t col = 0, uint16_t row = 0) {
  Op op;
  op.kind = kind;
  op.byte = byte;
  op.col = col;
  op.row = row;
  sink.emit(sink.context, op);
}

void LineFeed(CursorModel& m, const OpSink& sink) {
  if (m.row + 1 < m.height) {
    ++m.row;
  } else {
    Emit(sink, OpKind::kScrollUp);
  }
}

void Glyph(CursorModel& m, uint8_t byte, const OpSink& sink) {
  // Goes out before the cursor moves, so it names the cell drawn and precedes any scroll.
  Emit(sink, OpKind::kGlyph, byte, m.col, m.row);
  if (m.col + 1 < m.width) {
    ++m.col;
  } else {
    // LineFeed keeps the column, so it is reset here; in a 3 x 2 window, a glyph at (2, 1) scrolls
    // and leaves the cursor at (0, 1).
    m.col = 0;
    LineFeed(m, sink);
  }
}

}  // namespace

CursorModel MakeCursorModel(int width, int height, int col, int row) {
  CursorModel m;
  m.width = ClampTo(width, 1, kMaxWidth);
  m.height = ClampTo(height, 1, kMaxHeight);
  // Uses the clamped size: width 1000 and col 999 give 512 and 511.
  m.col = ClampTo(col, 0, m.width - 1);
  m.row = ClampTo(row, 0, m.height - 1);
  return m;
}

// Backspace and CR emit nothing; the move shows in the next operation's position.
void Draw(CursorModel& m, uint8_t byte, const OpSink& sink) {
  switch (byte) {
    case 7: Emit(sink, OpKind::kBell); break;
    case 8:
      if (m.col > 0) --m.col;
      break;
    case 10: LineFeed(m, sink); break;
    case 13: m.col = 0; break;
    default: Glyph(m, byte, sink); break;
  }
}

void DrawBytes(CursorModel& m, const uint8_t* bytes, size_t n, const OpSink& sink) {
  for (size_t i = 0; i < n; ++i) Draw(m, bytes[i], sink);
}

void Clear(CursorModel& m, const OpSink& sink) {
  Emit(sink, OpKind::kClear);
  m.col = 0;
  m.row = 0;
}

void ShowCursor(const CursorModel& m, const OpSink& sink) {
  Emit(sink, OpKind::kCursor, 0, m.col, m.row);
}

}  // namespace screen
