// The line editor's keys as small edit primitives over the state record.
#include "screen/editor.h"

namespace screen {
namespace {

void RemoveLast(LineEditor& ed, CursorModel& m, const OpSink& sink) {
  if (ed.length == 0) return;
  --ed.length;
  Draw(m, 8, sink);
  Draw(m, ' ', sink);
  Draw(m, 8, sink);
}

void RemoveAll(LineEditor& ed, CursorModel& m, const OpSink& sink) {
  while (ed.length > 0) RemoveLast(ed, m, sink);
}

void Append(LineEditor& ed, uint8_t byte, CursorModel& m, const OpSink& sink) {
  if (ed.length >= kMaxLineChars) return;
  ed.buffer[ed.length++] = byte;
  Draw(m, byte, sink);
  if (ed.length > ed.recallLimit) ed.recallLimit = ed.length;
}

// The byte is already in place: the previous line left it there. The cap
// never binds for a previous line written by this editor; it keeps room for
// the line end whatever the buffer held.
bool RecallOne(LineEditor& ed, CursorModel& m, const OpSink& sink) {
  if (ed.length >= ed.recallLimit || ed.length >= kMaxLineChars) return false;
  const uint8_t byte = ed.buffer[ed.length];
  if (byte < 32) return false;
  ++ed.length;
  Draw(m, byte, sink);
  return true;
}

void Complete(LineEditor& ed, CursorModel& m, const OpSink& sink) {
  ed.buffer[ed.length] = 13;
  ed.buffer[ed.length + 1] = 10;
  Draw(m, 13, sink);
  Draw(m, 10, sink);
  ed.complete = true;
}

}  // namespace

LineEditor StartLine(uint8_t* buffer, int readPos) {
  LineEditor ed;
  ed.buffer = buffer;
  if (readPos < 0) readPos = 0;
  if (readPos > kLineBufferSize) readPos = kLineBufferSize;
  ed.recallLimit = static_cast<uint8_t>(readPos);
  return ed;
}

bool EditKey(LineEditor& ed, uint8_t key, CursorModel& m, const OpSink& sink) {
  if (ed.complete) return true;
  switch (key) {
    case 8:
    case 19: RemoveLast(ed, m, sink); break;
    case 27:
    case 1: RemoveAll(ed, m, sink); break;
    case 4: RecallOne(ed, m, sink); break;
    case 6:
      while (RecallOne(ed, m, sink)) {
      }
      break;
    case 13: Complete(ed, m, sink); break;
    default:
      if (key >= 32) Append(ed, key, m, sink);
      break;
  }
  return ed.complete;
}

int FilledLength(const LineEditor& ed) { return ed.length + (ed.complete ? 2 : 0); }

}  // namespace screen
