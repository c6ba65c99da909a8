// The byte sources of the platform behind a TextFile: a named file (read
// through a read-ahead window when it is a regular file, else in reads of
// 128), and the standard input (as its bytes come, or at a terminal one
// entered line per fill). Only these fills and releases call the system.
#include "textio/sources.h"

#include <algorithm>
#include <cstring>

#include "textio/failure.h"
#include "textio/platform.h"
#include "textio/window.h"

namespace textio {
namespace {

IoStatus FillFromFile(TextFile& f, uint16_t* count) {
  size_t n = 0;
  IoStatus status = platform::ReadBlock(f.source.fd, f.buffer, kBufferSize, &n);
  *count = static_cast<uint16_t>(n);
  return status;
}

IoStatus ReleaseFile(TextFile& f) {
  IoStatus status = platform::CloseFile(f.source.fd);
  f.source.fd = -1;
  return status;
}

// A regular file is read in large blocks into a read-ahead buffer, which is
// the source's window; each fill takes its 128 bytes from there: the same
// bytes a read of 128 would give, since such a read of a regular file is
// short only where the file ends (or fails), so every fill gets the same
// block as before. Nobody else can be waiting for these bytes, unlike on a
// pipe or a terminal. The buffers are static (no allocation); a file
// opened while all are taken reads its 128 bytes directly.
constexpr size_t kReadAheadSize = size_t{64} << 10;
constexpr int kReadAheadSlots = 2;

struct ReadAhead {
  bool inUse = false;
  uint8_t bytes[kReadAheadSize];  // the window lies in here
};

ReadAhead readAhead[kReadAheadSlots];

ReadAhead* TakeReadAhead() {
  for (ReadAhead& r : readAhead) {
    if (!r.inUse) {
      r.inUse = true;
      return &r;
    }
  }
  return nullptr;
}

// Tops the window up to a whole block of 128 bytes unless the file ends
// first, moving its bytes to the front; a failed read comes back once the
// bytes before it are gone.
IoStatus TopUpReadAhead(TextFile& f) {
  Source& s = f.source;
  if (WindowSize(s) >= kBufferSize) return IoStatus{};
  uint8_t* bytes = static_cast<ReadAhead*>(s.context)->bytes;
  MoveWindow(s, bytes);
  size_t end = WindowSize(s);
  while (end < kBufferSize) {
    size_t n = 0;
    IoStatus status = platform::ReadBlock(s.fd, bytes + end, kReadAheadSize - end, &n, true);
    if (!status.ok()) return end > 0 ? IoStatus{} : status;
    if (n == 0) break;
    end += n;
    s.aheadEnd = bytes + end;
  }
  return IoStatus{};
}

IoStatus FillFromReadAhead(TextFile& f, uint16_t* count) {
  IoStatus status = TopUpReadAhead(f);
  *count = FillFromWindow(f);
  return status;
}

IoStatus ReleaseReadAhead(TextFile& f) {
  static_cast<ReadAhead*>(f.source.context)->inUse = false;
  f.source.context = nullptr;
  f.source.ahead = f.source.aheadEnd = nullptr;
  return ReleaseFile(f);
}

// The standard input when it is not a terminal: the bytes as they come.
IoStatus FillFromStandardInput(TextFile& f, uint16_t* count) {
  CheckBreak();
  return FillFromFile(f, count);
}

// The standard input at a terminal: one entered line with CR LF.
IoStatus FillFromTerminal(TextFile& f, uint16_t* count) {
  CheckBreak();
  size_t n = 0;
  IoStatus status = platform::ReadTerminalLine(f.source.fd, f.buffer, kBufferSize, &n);
  *count = static_cast<uint16_t>(n);
  return status;
}

}  // namespace

// A regular file reads through a free read-ahead window, anything else (and
// a file opened while both windows are taken) in reads of 128.
IoStatus OpenFileSource(const char* name, Source* source) {
  int fd = -1;
  IoStatus status = platform::OpenForReading(name, &fd);
  if (!status.ok()) return status;
  ReadAhead* r = platform::IsRegularFile(fd) ? TakeReadAhead() : nullptr;
  if (r) {
    *source =
        Source{FillFromReadAhead, ReleaseReadAhead, fd, r, TopUpReadAhead, r->bytes, r->bytes};
  } else {
    *source = Source{FillFromFile, ReleaseFile, fd, nullptr};
  }
  return IoStatus{};
}

Source StandardInputSource() {
  Source s;
  s.fd = 0;
  s.fill = platform::IsTerminal(0) ? FillFromTerminal : FillFromStandardInput;
  return s;  // the standard input is never released
}

}  // namespace textio
