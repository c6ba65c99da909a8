// The operations as terminal output. The terminal's cursor is tracked only
// as far as it is certain; any operation at another place addresses it.
// The window's cells are kept as the operations change them, so that the
// part in view can be drawn again when the terminal's size changes.
#include "screen/render.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace screen {
namespace {

void Put(Renderer& r, const char* capability) {
  if (r.codes.put) {
    r.codes.put(r.frame, capability);
  } else {
    Append(r.frame, capability);
  }
}

void MoveTo(Renderer& r, int col, int row) {
  if (r.cursorKnown && r.col == col && r.row == row) return;
  if (r.codes.moveTo) {
    r.codes.moveTo(r.frame, col, row);
  } else {
    Vt100MoveTo(r.frame, col, row);
  }
  r.cursorKnown = true;
  r.col = col;
  r.row = row;
}

void AppendDecimal(Frame& out, int v) {
  char digits[12];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
  Append(out, digits, static_cast<size_t>(r.ptr - digits));
}

// The terminal before its first size is given is taken as the window.
int TerminalWidth(const Renderer& r) { return r.termWidth > 0 ? r.termWidth : r.width; }
int TerminalHeight(const Renderer& r) { return r.termHeight > 0 ? r.termHeight : r.height; }

// The part of the window in view: from the origin, as much as the terminal
// has room for.
int ShownWidth(const Renderer& r) { return std::min(r.width, TerminalWidth(r)); }
int ShownHeight(const Renderer& r) { return std::min(r.height, TerminalHeight(r)); }

bool InView(const Renderer& r, int col, int row) {
  return col >= r.originCol && col - r.originCol < ShownWidth(r) && row >= r.originRow &&
         row - r.originRow < ShownHeight(r);
}

void SetRegion(Renderer& r, int top, int bottom) {
  if (r.codes.setRegion) {
    r.codes.setRegion(r.frame, top, bottom);
  } else {
    Append(r.frame, "\x1b[");
    AppendDecimal(r.frame, top + 1);
    Append(r.frame, ";");
    AppendDecimal(r.frame, bottom + 1);
    Append(r.frame, "r");
  }
  r.cursorKnown = false;  // most terminals send the cursor home
}

// A cell in view: its glyph at its place on the terminal.
void PaintCell(Renderer& r, int col, int row, uint8_t byte) {
  MoveTo(r, col, row);
  Append(r.frame, r.glyphs->text[byte], r.glyphs->length[byte]);
  // In the terminal's last column the terminal is now in its deferred wrap
  // (or has wrapped, or stays); the model has moved on without it.
  if (col + 1 < ShownWidth(r) && r.glyphs->oneColumn[byte]) {
    ++r.col;
  } else {
    r.cursorKnown = false;
  }
}

bool CellsKept(const Renderer& r) { return r.cells != nullptr && r.cells->valid; }

// Row `row` of the window from the kept cells, the part in view; up to its
// last non-blank cell when the terminal's row is known to be blank.
void PaintRow(Renderer& r, int row, bool rowIsBlank) {
  if (!CellsKept(r)) return;
  const uint8_t* cells = r.cells->byte[row] + r.originCol;
  int end = ShownWidth(r);
  if (rowIsBlank) {
    while (end > 0 && cells[end - 1] == ' ') --end;
  }
  for (int col = 0; col < end; ++col) PaintCell(r, col, row - r.originRow, cells[col]);
}

void PaintView(Renderer& r) {
  r.cursorKnown = false;
  for (int row = 0; row < ShownHeight(r); ++row) PaintRow(r, r.originRow + row, false);
}

// Moves the view by as little as it must to hold the window's cell (col,
// row), keeping it inside the window; true when it moved. Without kept
// cells the view cannot be drawn again and stays at the window's top-left.
bool FollowCursor(Renderer& r, int col, int row) {
  if (!CellsKept(r)) return false;
  const int originCol =
      std::clamp(std::clamp(r.originCol, col - ShownWidth(r) + 1, col), 0, r.width - ShownWidth(r));
  const int originRow = std::clamp(std::clamp(r.originRow, row - ShownHeight(r) + 1, row), 0,
                                   r.height - ShownHeight(r));
  const bool moved = originCol != r.originCol || originRow != r.originRow;
  r.originCol = originCol;
  r.originRow = originRow;
  return moved;
}

void RenderGlyph(Renderer& r, const Op& op) {
  if (r.cells) r.cells->byte[op.row][op.col] = op.byte;
  if (InView(r, op.col, op.row)) {
    PaintCell(r, op.col - r.originCol, op.row - r.originRow, op.byte);
  }
}

// A terminal taller than the window scrolls the window's lines alone; one
// shorter scrolls what is in view and shows the window's next line at the
// bottom.
void RenderScroll(Renderer& r) {
  if (WindowCells* c = r.cells) {
    std::memmove(c->byte[0], c->byte[1], sizeof c->byte[0] * static_cast<size_t>(r.height - 1));
    std::memset(c->byte[r.height - 1], ' ', sizeof c->byte[0]);
  }
  const int bottom = ShownHeight(r) - 1;
  if (TerminalHeight(r) > r.height && !r.regionSet) {
    SetRegion(r, 0, r.height - 1);
    r.regionSet = true;
  }
  if (!r.cursorKnown || r.row != bottom) MoveTo(r, 0, bottom);
  Put(r, r.codes.scrollUp);  // the cursor stays in its column on the last line
  if (r.originRow + bottom < r.height - 1) PaintRow(r, r.originRow + bottom, true);
}

void RenderCursor(Renderer& r, const Op& op) {
  if (r.regionSet) {
    SetRegion(r, 0, TerminalHeight(r) - 1);
    r.regionSet = false;
  }
  if (FollowCursor(r, op.col, op.row)) PaintView(r);
  r.visibleCol = op.col;
  r.visibleRow = op.row;
  // A cursor out of view (nothing kept yet) stays where the terminal has it.
  if (InView(r, op.col, op.row)) MoveTo(r, op.col - r.originCol, op.row - r.originRow);
}

void RenderClear(Renderer& r) {
  Put(r, r.codes.clear);
  r.cursorKnown = true;
  r.col = 0;
  r.row = 0;
  if (WindowCells* c = r.cells) {
    std::memset(c->byte, ' ', sizeof c->byte);
    c->valid = true;
  }
}

void EmitTo(void* context, const Op& op) { Render(*static_cast<Renderer*>(context), op); }

}  // namespace

void Append(Frame& out, const char* bytes, size_t n) {
  if (out.length + n > kFrameSize) SendFrame(out);
  while (n > kFrameSize) {  // more than a whole frame: straight through
    out.write(out.context, bytes, kFrameSize);
    bytes += kFrameSize;
    n -= kFrameSize;
  }
  std::memcpy(out.bytes + out.length, bytes, n);
  out.length += n;
}

void Append(Frame& out, const char* text) { Append(out, text, std::strlen(text)); }

void SendFrame(Frame& out) {
  if (out.length > 0 && out.write) out.write(out.context, out.bytes, out.length);
  out.length = 0;
}

void Vt100MoveTo(Frame& out, int col, int row) {
  Append(out, "\x1b[");
  AppendDecimal(out, row + 1);
  Append(out, ";");
  AppendDecimal(out, col + 1);
  Append(out, "H");
}

OpSink RendererSink(Renderer& r) {
  OpSink sink;
  sink.emit = EmitTo;
  sink.context = &r;
  return sink;
}

void Render(Renderer& r, const Op& op) {
  switch (op.kind) {
    case OpKind::kGlyph: RenderGlyph(r, op); break;
    case OpKind::kScrollUp: RenderScroll(r); break;
    case OpKind::kBell: Put(r, r.codes.bell); break;
    case OpKind::kClear: RenderClear(r); break;
    case OpKind::kCursor: RenderCursor(r, op); break;
  }
}

void SetTerminalSize(Renderer& r, int width, int height) {
  if (width == r.termWidth && height == r.termHeight) return;
  const bool first = r.termWidth == 0;
  r.termWidth = width;
  r.termHeight = height;
  if (first) return;
  FollowCursor(r, r.visibleCol, r.visibleRow);
  PaintView(r);
}

void EndUpdate(Renderer& r) { SendFrame(r.frame); }

}  // namespace screen
