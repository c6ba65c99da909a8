// The line editor's keys as small edit primitives over the state record.
#include "screen/editor.h"

#include "screen/keys.h"
#include "textio/text_bytes.h"

namespace screen {
namespace {

// The byte whose echo moves back over the last character, and the bell.
constexpr uint8_t kBs = 8;
constexpr uint8_t kBel = 7;
using textio::kCr;
using textio::kLf;

void RemoveLast(LineEditor& ed, CursorModel& m, const OpSink& sink) {
  if (ed.length == 0) return;
  --ed.length;
  Draw(m, kBs, sink);
  Draw(m, ' ', sink);
  Draw(m, kBs, sink);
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
  if (byte < kFirstCharKey) return false;
  ++ed.length;
  Draw(m, byte, sink);
  return true;
}

void Complete(LineEditor& ed, CursorModel& m, const OpSink& sink) {
  ed.buffer[ed.length] = kCr;
  ed.buffer[ed.length + 1] = kLf;
  Draw(m, kCr, sink);
  Draw(m, kLf, sink);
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

bool EditKey(LineEditor& ed, int key, CursorModel& m, const OpSink& sink) {
  if (ed.complete) return true;
  switch (key) {
    case kBackspaceKey:
    case kCtrlSKey: RemoveLast(ed, m, sink); break;
    case kEscKey:
    case kCtrlAKey: RemoveAll(ed, m, sink); break;
    case kCtrlDKey: RecallOne(ed, m, sink); break;
    case kCtrlFKey:
      while (RecallOne(ed, m, sink)) {
      }
      break;
    case kEnterKey: Complete(ed, m, sink); break;
    case kRefusedKey: Draw(m, kBel, sink); break;
    default:
      if (key >= kFirstCharKey && key <= 255) Append(ed, static_cast<uint8_t>(key), m, sink);
      break;
  }
  return ed.complete;
}

int FilledLength(const LineEditor& ed) { return ed.length + (ed.complete ? 2 : 0); }

}  // namespace screen
