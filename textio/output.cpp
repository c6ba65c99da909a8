// The console output buffer and its flushing rule, and the standard-output
// destination with its display conversion at a terminal. The number texts
// come from convert.h; here they are only padded and appended.
#include "textio/output.h"

#include <algorithm>
#include <cstring>

#include "textio/convert.h"
#include "textio/display.h"
#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {
namespace {

constexpr int kWidthLimit = 32767;

struct ConsoleOutput {
  Destination destination;
  bool open = false;
  uint8_t buffer[kOutputBufferSize] = {};
  size_t count = 0;
};

ConsoleOutput output;

// --- The standard output ---

struct StandardOutput {
  bool regularFile = false;          // a partial write is a full disk
  const Display* display = nullptr;  // a terminal not in CP866: its glyphs
};

StandardOutput standardOutput;

// The bytes as the terminal shows them: 0 to 127 unchanged, 128 to 255
// as their glyphs (at most 8 bytes each).
IoStatus WriteShown(const uint8_t* bytes, size_t count) {
  const GlyphTable& glyphs = standardOutput.display->glyphs;
  uint8_t shown[kOutputBufferSize * sizeof glyphs.text[0]];
  size_t length = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    if (b < 128) {
      shown[length++] = b;
    } else {
      std::memcpy(shown + length, glyphs.text[b], glyphs.length[b]);
      length += glyphs.length[b];
    }
  }
  return platform::WriteAll(1, shown, length, false);
}

IoStatus WriteStandardOutput(void*, const uint8_t* bytes, size_t count) {
  if (standardOutput.display != nullptr) return WriteShown(bytes, count);
  return platform::WriteAll(1, bytes, count, standardOutput.regularFile);
}

// --- The buffer ---

// The waiting bytes go out; refused ones are dropped, never sent again.
IoStatus Flush() {
  if (output.count == 0) return IoStatus{};
  IoStatus status =
      output.destination.write(output.destination.context, output.buffer, output.count);
  output.count = 0;
  return status;
}

void FlushOrStop() {
  IoStatus status = Flush();
  if (!status.ok()) StopOnFailure(status, Operation::kConsoleWrite);
}

void Put(uint8_t byte) {
  output.buffer[output.count++] = byte;
  if (output.count == kOutputBufferSize) FlushOrStop();
}

// One write operation: the blanks up to the width, the text, then the
// flush of a character device, with the break looked at as the
// destination asks.
void WritePadded(std::string_view text, int width) {
  if (output.destination.breakFirst) CheckBreak();
  if (!output.open) return;
  long padding = static_cast<long>(std::min(width, kWidthLimit)) - static_cast<long>(text.size());
  for (long i = 0; i < padding; ++i) Put(' ');
  for (char c : text) Put(static_cast<uint8_t>(c));
  if (output.destination.charDevice) FlushOrStop();
  CheckBreak();
}

}  // namespace

Destination StandardOutputDestination() {
  standardOutput.regularFile = platform::IsRegularFile(1);
  standardOutput.display = nullptr;
  if (platform::IsTerminal(1) && TerminalDisplay().charset != DisplayCharset::kCp866) {
    standardOutput.display = &TerminalDisplay();
  }
  Destination d;
  d.write = WriteStandardOutput;
  d.charDevice = platform::IsCharDevice(1);
  d.breakFirst = true;
  return d;
}

void OpenConsoleOutput(Destination destination) {
  if (output.open) FlushOrStop();
  output.destination = destination;
  output.count = 0;
  output.open = true;
}

IoStatus CloseConsoleOutput() {
  if (!output.open) return IoStatus{};
  IoStatus status = Flush();
  output.open = false;
  return status;
}

void WriteText(std::string_view text, int width) { WritePadded(text, width); }

void WriteInteger(int32_t value, int width) { WritePadded(IntegerText(value).view(), width); }

void WriteFixed(real::Real x, int width, int decimals) {
  WritePadded(FixedText(x, decimals).view(), width);
}

void WriteScientific(real::Real x, int width) {
  WritePadded(ScientificText(x, width).view(), width);
}

void WriteLineEnd() { WritePadded("\r\n", 0); }

}  // namespace textio
