// The line editor over any key sequence, from any previous buffer content
// and recall limit, in a window of any size with the cursor anywhere. The
// 128-byte buffer is a heap block of exactly that size, so any access
// beyond it is an address-sanitizer report. After every key: at most 126
// characters, the line and line end within 128 bytes, the characters
// before the edit point untouched, the cursor (and every cell drawn) in
// the window; each key changes the length as its rule says, and keys after
// Enter change nothing and draw nothing.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/check.h"
#include "screen/editor.h"
#include "screen/model.h"

namespace {

struct Window {
  const screen::CursorModel* model;
  size_t ops = 0;
};

void Emit(void* context, const screen::Op& op) {
  auto* w = static_cast<Window*>(context);
  ++w->ops;
  if (op.kind == screen::OpKind::kGlyph || op.kind == screen::OpKind::kCursor) {
    FUZZ_CHECK(op.col < w->model->width && op.row < w->model->height);
  }
}

void CheckLength(uint8_t key, int before, const screen::LineEditor& ed) {
  const int after = ed.length;
  switch (key) {
    case 8:
    case 19: FUZZ_CHECK(after == (before > 0 ? before - 1 : 0)); break;
    case 27:
    case 1: FUZZ_CHECK(after == 0); break;
    case 4: FUZZ_CHECK(after == before || after == before + 1); break;
    case 6: FUZZ_CHECK(after >= before); break;
    case 13: FUZZ_CHECK(after == before && ed.complete); break;
    default:
      if (key >= 32) {
        FUZZ_CHECK(after == (before < screen::kMaxLineChars ? before + 1 : before));
      } else {
        FUZZ_CHECK(after == before);
      }
  }
}

}  // namespace

// Input: the read position of the previous line, the window's width and
// height, the cursor's column and row, 128 bytes of previous buffer
// content, then the keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  const int readPos = in.Byte();
  screen::CursorModel m =
      screen::MakeCursorModel(1 + in.Byte(), 1 + in.Byte() % 64, in.Byte(), in.Byte());
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[screen::kLineBufferSize]);
  std::string_view previous = in.Take(screen::kLineBufferSize);
  std::memset(buffer.get(), 0, screen::kLineBufferSize);
  std::memcpy(buffer.get(), previous.data(), previous.size());
  std::string_view keys = in.Rest();

  Window window{&m};
  const screen::OpSink sink{Emit, &window};
  screen::LineEditor ed = screen::StartLine(buffer.get(), readPos);
  FUZZ_CHECK(ed.length == 0 && !ed.complete);
  std::vector<uint8_t> line;  // the characters as they stood before each key
  for (char c : keys) {
    const uint8_t key = static_cast<uint8_t>(c);
    const int before = ed.length;
    const bool wasComplete = ed.complete;
    const size_t opsBefore = window.ops;
    line.assign(buffer.get(), buffer.get() + before);

    const bool done = screen::EditKey(ed, key, m, sink);

    FUZZ_CHECK(done == ed.complete);
    FUZZ_CHECK(ed.length <= screen::kMaxLineChars);
    FUZZ_CHECK(screen::FilledLength(ed) <= screen::kLineBufferSize);
    FUZZ_CHECK(m.col < m.width && m.row < m.height);
    if (wasComplete) {
      FUZZ_CHECK(ed.length == before && window.ops == opsBefore);
      continue;
    }
    CheckLength(key, before, ed);
    const size_t kept = static_cast<size_t>(std::min<int>(before, ed.length));
    FUZZ_CHECK(std::equal(line.begin(), line.begin() + static_cast<long>(kept), buffer.get()));
    if (ed.complete) {
      FUZZ_CHECK(buffer[ed.length] == 13 && buffer[ed.length + 1] == 10);
    }
    if (key < 32 && key != 8 && key != 19 && key != 27 && key != 1 && key != 4 && key != 6 &&
        key != 13) {
      FUZZ_CHECK(window.ops == opsBefore);  // an ignored key draws nothing
    }
  }
  return 0;
}
