// The operations applied to a grid of bytes.
#include "screen/fake_screen.h"

#include <algorithm>
#include <cstddef>

namespace screen {
namespace {

void EmitTo(void* context, const Op& op) { static_cast<FakeScreen*>(context)->Apply(op); }

}  // namespace

FakeScreen::FakeScreen(int w, int h)
    : width(w), height(h), cells(static_cast<size_t>(w) * static_cast<size_t>(h), '.') {}

// The sink holds a bare pointer to this screen, so the screen must stay alive and in place while
// the sink is used.
OpSink FakeScreen::Sink() {
  OpSink sink;
  sink.emit = EmitTo;
  sink.context = this;
  return sink;
}

void FakeScreen::Apply(const Op& op) {
  ops.push_back(op);
  const size_t w = static_cast<size_t>(width);
  switch (op.kind) {
    // Cells lie row by row: at width 5, column 2 of row 1 is index 7. An index past the grid
    // throws, but a column past the edge of an earlier row lands in the next one.
    case OpKind::kGlyph: cells.at(op.row * w + op.col) = static_cast<char>(op.byte); break;
    case OpKind::kScrollUp:
      // Copying forward is right for this overlap, as the target lies before the source. At 5 by
      // 3, cells 5..14 move to 0..9 and 10..14 turn blank.
      std::copy(cells.begin() + static_cast<std::ptrdiff_t>(w), cells.end(), cells.begin());
      std::fill(cells.end() - static_cast<std::ptrdiff_t>(w), cells.end(), ' ');
      ++scrolls;
      break;
    case OpKind::kBell: ++bells; break;
    case OpKind::kClear: std::fill(cells.begin(), cells.end(), ' '); break;
    case OpKind::kCursor:
      cursorCol = op.col;
      cursorRow = op.row;
      break;
  }
}

std::string FakeScreen::Row(int r) const {
  const size_t w = static_cast<size_t>(width);
  const auto begin = cells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(r) * w);
  return std::string(begin, begin + static_cast<std::ptrdiff_t>(w));
}

std::string FakeScreen::Text() const {
  std::string text;
  for (int r = 0; r < height; ++r) text += Row(r) + '\n';
  return text;
}

}  // namespace screen
