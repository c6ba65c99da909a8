// Text input: a TextFile reads its source through a 128-byte buffer with a
// read position. The source is a named file, the standard input, or any
// other fill/release pair installed with OpenSource (the screen console's
// keyboard line input; in-memory sources in tests). A line ends at CR, an
// LF right behind that CR belongs to the line end, Ctrl-Z ends the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "real/real.h"
#include "textio/status.h"
#include "textio/text_bytes.h"

namespace textio {

constexpr uint16_t kBufferSize = 128;
constexpr size_t kNameLimit = 79;
constexpr size_t kFieldLimit = 255;
constexpr size_t kIntegerTokenLimit = 32;
constexpr size_t kRealTokenLimit = 64;

// A field ends at CR and at Ctrl-Z (the end of the data): the one test of
// ReadField, SkipLine and the line copies, fast and general paths alike.
constexpr bool EndsField(uint8_t c) { return c == kCr || c == kCtrlZ; }

struct TextFile;
struct LineObserver;

// What a TextFile reads from. fill puts the next 0 to 128 bytes at the
// start of f.buffer and gives their count (0: the source has nothing more,
// the physical end). It is called only when f.pos == f.end, so the bytes of
// the previous fill are still in the buffer and f.pos tells how far they
// reached. release ends the use of the source; nullptr means nothing to do.
// A source of the console looks at the break itself (CheckBreak) before it
// waits. A failed fill or release stops the run with the status's code.
//
// A source that holds the data ahead in memory may also show them as a
// window, so that the bulk reader (line_reader.h) takes its lines there
// without copying them into the buffer. While the buffer is used up (pos == end), the bytes
// from ahead to aheadEnd are the next bytes of the data, and a reader
// consumes some by moving ahead on. topUp gives the window at least 128
// bytes unless the data end first; like a fill it reports a failure only
// once the bytes before it are gone. The fill of such a source takes its
// bytes from the front of the window, so the unread bytes of the buffer are
// always the ones just before ahead, and a reader may hand them back by
// moving ahead back over them. topUp nullptr: a source of fills only.
struct Source {
  IoStatus (*fill)(TextFile& f, uint16_t* count) = nullptr;
  IoStatus (*release)(TextFile& f) = nullptr;
  int fd = -1;              // the descriptor of the platform's sources
  void* context = nullptr;  // free for a source's own state
  IoStatus (*topUp)(TextFile& f) = nullptr;
  const uint8_t* ahead = nullptr;
  const uint8_t* aheadEnd = nullptr;
};

enum class Mode : uint8_t { kClosed, kInput };

// One per source, owned by the caller and never copied. The unread data
// are buffer[pos] to buffer[end - 1], then what the source still holds.
struct TextFile {
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  char name[kNameLimit + 1] = {};  // the first 79 bytes of the name, NUL-terminated
  Mode mode = Mode::kClosed;
  Source source;
  uint8_t buffer[kBufferSize] = {};
  uint16_t pos = 0;
  uint16_t end = 0;  // 0 <= pos <= end <= 128
  // Sees the lines that the bulk reader (line_reader.h) reads one by one;
  // nullptr: none does. Opening the file clears it.
  LineObserver* observer = nullptr;
};

// A text of 0 to 255 bytes.
struct Field {
  char bytes[kFieldLimit];
  uint8_t length = 0;
  std::string_view view() const { return std::string_view(bytes, length); }
};

// The TextFile of the console input, open from start-up to the stop.
extern TextFile ConsoleInput;

// Opens the named file for reading (an empty name: the standard input).
// Nothing is read yet. A refusal stops the run with its code (2, 3, 4, 5,
// or another of platform::CodeOfErrno).
void OpenText(TextFile& f, std::string_view name);

// Opens f on the given source with an empty name and an empty buffer. A
// TextFile still open is released first (a failure of that is ignored).
void OpenSource(TextFile& f, Source source);

// ReadField and SkipLine in every case. The inline forms below handle the
// common one themselves, a field or a CR LF that lies in the buffer, so
// that a line of a test file costs no call.
void ReadFieldGeneral(TextFile& f, int k, Field& field);
void SkipLineGeneral(TextFile& f);

// At most k bytes (k 1 to 255) of the current line, stopping in front of CR
// and Ctrl-Z and at the physical end. 104 when f is not open for input.
inline Field ReadField(TextFile& f, int k) {
  Field field;
  // The field and the byte behind it are buffered: no fill can be needed.
  if (f.mode == Mode::kInput && k >= 1 && k <= static_cast<int>(kFieldLimit) && f.end - f.pos > k) {
    const uint8_t* p = f.buffer + f.pos;
    int i = 0;
    while (i < k && !EndsField(p[i])) {
      field.bytes[i] = static_cast<char>(p[i]);
      ++i;
    }
    f.pos = static_cast<uint16_t>(f.pos + i);
    field.length = static_cast<uint8_t>(i);
  } else {
    ReadFieldGeneral(f, k, field);
  }
  return field;
}

// Past the next CR and an LF right behind it; stops in front of Ctrl-Z and
// at the physical end.
inline void SkipLine(TextFile& f) {
  if (f.mode == Mode::kInput && f.end - f.pos >= 2 && f.buffer[f.pos] == kCr &&
      f.buffer[f.pos + 1] == kLf) {
    f.pos = static_cast<uint16_t>(f.pos + 2);
  } else {
    SkipLineGeneral(f);
  }
}

// SkipLine, telling what it passed over in front of the line end: the
// count of those bytes and of the LFs among them, their first `keep` bytes
// copied to kept, whether a CR ended the line (else a Ctrl-Z or the
// physical end did) and whether an LF came right behind it.
struct SkippedLine {
  uint64_t bytes = 0;
  uint32_t lineFeeds = 0;
  bool lineEnd = false;
  bool lineFeed = false;
};
SkippedLine SkipLineTelling(TextFile& f, char* kept, size_t keep);

// AtEnd in every case; the inline form looks at a buffered byte itself.
bool AtEndGeneral(TextFile& f);

// True at the physical end or in front of Ctrl-Z; consumes nothing.
inline bool AtEnd(TextFile& f) {
  if (f.mode == Mode::kInput && f.pos < f.end) return f.buffer[f.pos] == kCtrlZ;
  return AtEndGeneral(f);
}

// Releases the source (the standard input never is); 103 when not open.
void CloseText(TextFile& f);

// A number token: separators (0 to 32 but 26) skipped across lines, then up
// to 32 (64) bytes above 32, converted by ParseInteger (ParseReal). An empty
// token at Ctrl-Z or the physical end gives 0; any other text that is not
// one valid number stops the run with 106.
int32_t ReadInteger(TextFile& f);
real::Real ReadReal(TextFile& f);

// SkipLine on ConsoleInput: waits for one entered line and discards it.
void WaitLine();

// Closes ConsoleInput at the stop, whatever its state; release failures
// are ignored there.
void CloseConsoleInput();

}  // namespace textio
