// A screen in memory that applies the cursor model's operations, for tests:
// one byte per cell, the visible cursor, the bells and the scrolls counted.
// It sees only what a renderer would see, so a test of it checks that the
// operations alone rebuild the screen. Test support; uses the heap.
#pragma once

#include <string>
#include <vector>

#include "screen/model.h"

namespace screen {

struct FakeScreen {
  // Every cell starts as '.', standing for what was on the screen before.
  FakeScreen(int width, int height);

  OpSink Sink();
  void Apply(const Op& op);

  // Row r as text, one character per cell.
  std::string Row(int r) const;
  // Rows 0 to height - 1, each followed by '\n'.
  std::string Text() const;

  int width;
  int height;
  std::vector<char> cells;
  int cursorCol = -1;  // the last kCursor; -1 before any
  int cursorRow = -1;
  int bells = 0;
  int scrolls = 0;
  std::vector<Op> ops;  // every operation applied, in order
};

}  // namespace screen
