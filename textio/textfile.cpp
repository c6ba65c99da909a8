// The reading rules over a TextFile's buffer. A fill comes only when an
// operation needs the next byte and the buffer is used up (Peek), so a
// block is fetched when it is needed; ReadField and SkipLine scan the
// buffered bytes in a loop, their common case inline in textfile.h.
#include "textio/textfile.h"

#include <algorithm>
#include <cstring>

#include "textio/convert.h"
#include "textio/failure.h"
#include "textio/sources.h"

namespace textio {

TextFile ConsoleInput;

namespace {

// --- The byte stream of a TextFile ---

void RequireInput(const TextFile& f) {
  if (f.mode != Mode::kInput) {
    StopWithError(kCodeNotForInput, Location{Operation::kNotForInput, 0});
  }
}

// Fills the used-up buffer; false at the physical end.
bool Fill(TextFile& f) {
  uint16_t count = 0;
  IoStatus status = f.source.fill(f, &count);
  if (!status.ok()) StopOnFailure(status, Operation::kFill);
  f.pos = 0;
  f.end = std::min(count, kBufferSize);
  return f.end != 0;
}

// The next byte without consuming it, or -1 at the physical end.
int Peek(TextFile& f) {
  if (f.pos == f.end && !Fill(f)) return -1;
  return f.buffer[f.pos];
}

// Copies bytes from p to out up to the first CR or Ctrl-Z, at most n;
// gives the count.
size_t CopyToLineEnd(const uint8_t* p, char* out, size_t n) {
  size_t i = 0;
  while (i < n && !EndsField(p[i])) {
    out[i] = static_cast<char>(p[i]);
    ++i;
  }
  return i;
}

void StoreName(TextFile& f, std::string_view name) {
  size_t n = std::min(name.size(), kNameLimit);
  std::memcpy(f.name, name.data(), n);
  f.name[n] = '\0';
}

IoStatus Release(TextFile& f) {
  f.mode = Mode::kClosed;
  return f.source.release ? f.source.release(f) : IoStatus{};
}

// A TextFile opened again without CloseText lets go of its old source.
void ReleaseIfOpen(TextFile& f) {
  if (f.mode == Mode::kInput) Release(f);
}

// Bytes above 32 after the separators, at most `limit` of them.
struct Token {
  char bytes[kRealTokenLimit];
  size_t length = 0;
  std::string_view view() const { return std::string_view(bytes, length); }
};

Token ReadToken(TextFile& f, size_t limit) {
  RequireInput(f);
  int c;
  while ((c = Peek(f)) >= 0 && c <= 32 && c != kCtrlZ) ++f.pos;
  Token t;
  while (t.length < limit && (c = Peek(f)) > 32) {
    t.bytes[t.length++] = static_cast<char>(c);
    ++f.pos;
  }
  return t;
}

[[noreturn]] void BadNumber() {
  StopWithError(kCodeBadNumber, Location{Operation::kNumberToken, 0});
}

}  // namespace

void OpenSource(TextFile& f, Source source) {
  ReleaseIfOpen(f);
  f.name[0] = '\0';
  f.source = source;
  f.observer = nullptr;
  f.pos = f.end = 0;
  f.mode = Mode::kInput;
}

void OpenText(TextFile& f, std::string_view name) {
  if (name.empty()) {
    OpenSource(f, StandardInputSource());
    return;
  }
  ReleaseIfOpen(f);
  StoreName(f, name);
  f.observer = nullptr;
  f.pos = f.end = 0;
  IoStatus status = OpenFileSource(f.name, &f.source);
  if (!status.ok()) StopOnFailure(status, Operation::kOpen);
  f.mode = Mode::kInput;
}

void ReadFieldGeneral(TextFile& f, int k, Field& field) {
  RequireInput(f);
  size_t limit = static_cast<size_t>(std::clamp(k, 0, static_cast<int>(kFieldLimit)));
  size_t length = 0;
  // A fill only when the buffer is used up and the field may go on.
  while (length < limit && (f.pos < f.end || Fill(f))) {
    size_t n = std::min(limit - length, static_cast<size_t>(f.end - f.pos));
    size_t copied = CopyToLineEnd(f.buffer + f.pos, field.bytes + length, n);
    f.pos = static_cast<uint16_t>(f.pos + copied);
    length += copied;
    if (copied < n) break;  // in front of CR or Ctrl-Z
  }
  field.length = static_cast<uint8_t>(length);
}

namespace {

// SkipLine, handing each run of bytes it passes over in front of the line
// end to passed(p, n); 0 when no CR ended the line, 1 for a CR alone, 2
// for CR LF.
template <typename Passed>
int SkipLinePassing(TextFile& f, Passed passed) {
  RequireInput(f);
  for (;;) {
    if (f.pos == f.end && !Fill(f)) return 0;
    const uint8_t* end = f.buffer + f.end;
    const uint8_t* start = f.buffer + f.pos;
    const uint8_t* p = start;
    while (p < end && !EndsField(*p)) ++p;
    passed(start, static_cast<size_t>(p - start));
    f.pos = static_cast<uint16_t>(p - f.buffer);
    if (p == end) continue;  // the line goes on in the next block
    if (*p == kCtrlZ) return 0;
    ++f.pos;  // the CR
    break;
  }
  if (Peek(f) != kLf) return 1;  // at the end of a block this fills to look
  ++f.pos;
  return 2;
}

}  // namespace

void SkipLineGeneral(TextFile& f) {
  SkipLinePassing(f, [](const uint8_t*, size_t) {});
}

SkippedLine SkipLineTelling(TextFile& f, char* kept, size_t keep) {
  SkippedLine skipped;
  const int end = SkipLinePassing(f, [&](const uint8_t* p, size_t n) {
    if (skipped.bytes < keep) {
      std::memcpy(kept + skipped.bytes, p, std::min<uint64_t>(n, keep - skipped.bytes));
    }
    skipped.bytes += n;
    skipped.lineFeeds += static_cast<uint32_t>(std::count(p, p + n, kLf));
  });
  skipped.lineEnd = end > 0;
  skipped.lineFeed = end == 2;
  return skipped;
}

bool AtEndGeneral(TextFile& f) {
  RequireInput(f);
  int c = Peek(f);
  return c < 0 || c == kCtrlZ;
}

void CloseText(TextFile& f) {
  if (f.mode != Mode::kInput) StopWithError(kCodeNotOpen, Location{Operation::kRelease, 0});
  IoStatus status = Release(f);
  if (!status.ok()) StopOnFailure(status, Operation::kRelease);
}

int32_t ReadInteger(TextFile& f) {
  Token t = ReadToken(f, kIntegerTokenLimit);
  if (t.length == 0) return 0;
  IntegerParse p = ParseInteger(t.view());
  if (p.errorPos != 0) BadNumber();
  return p.value;
}

real::Real ReadReal(TextFile& f) {
  Token t = ReadToken(f, kRealTokenLimit);
  if (t.length == 0) return real::Real{};
  RealParse p = ParseReal(t.view());
  if (p.errorPos != 0) BadNumber();
  return p.value;
}

void WaitLine() { SkipLine(ConsoleInput); }

void CloseConsoleInput() { ReleaseIfOpen(ConsoleInput); }

}  // namespace textio
