// The reading rules over a TextFile's buffer. Every operation looks at the
// next byte through Peek, which fills the buffer only when it is used up;
// so a block is fetched when it is needed and examined byte by byte.
#include "textio/textfile.h"

#include <algorithm>
#include <cstring>

#include "textio/convert.h"
#include "textio/platform.h"

namespace textio {

TextFile ConsoleInput;

namespace {

// --- Sources of the platform ---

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

Source StandardInputSource() {
  Source s;
  s.fd = 0;
  s.fill = platform::IsTerminal(0) ? FillFromTerminal : FillFromStandardInput;
  return s;  // the standard input is never released
}

// --- The byte stream of a TextFile ---

void RequireInput(const TextFile& f) {
  if (f.mode != Mode::kInput) {
    StopWithError(kCodeNotForInput, Location{Operation::kNotForInput, 0});
  }
}

// The next byte without consuming it, or -1 at the physical end.
int Peek(TextFile& f) {
  if (f.pos == f.end) {
    uint16_t count = 0;
    IoStatus status = f.source.fill(f, &count);
    if (!status.ok()) StopOnFailure(status, Operation::kFill);
    f.pos = 0;
    f.end = std::min(count, kBufferSize);
    if (f.end == 0) return -1;
  }
  return f.buffer[f.pos];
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
  f.pos = f.end = 0;
  int fd = -1;
  IoStatus status = platform::OpenForReading(f.name, &fd);
  if (!status.ok()) StopOnFailure(status, Operation::kOpen);
  f.source = Source{FillFromFile, ReleaseFile, fd, nullptr};
  f.mode = Mode::kInput;
}

Field ReadField(TextFile& f, int k) {
  RequireInput(f);
  Field field;
  size_t limit = static_cast<size_t>(std::clamp(k, 0, static_cast<int>(kFieldLimit)));
  int c;
  while (field.length < limit && (c = Peek(f)) >= 0 && c != kCr && c != kCtrlZ) {
    field.bytes[field.length++] = static_cast<char>(c);
    ++f.pos;
  }
  return field;
}

void SkipLine(TextFile& f) {
  RequireInput(f);
  int c;
  do {
    c = Peek(f);
    if (c < 0 || c == kCtrlZ) return;
    ++f.pos;
  } while (c != kCr);
  if (Peek(f) == kLf) ++f.pos;  // at the end of a block this fills to look
}

bool AtEnd(TextFile& f) {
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
