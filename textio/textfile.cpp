// The reading rules over a TextFile's buffer. A fill comes only when an
// operation needs the next byte and the buffer is used up (Peek), so a
// block is fetched when it is needed; ReadField and SkipLine scan the
// buffered bytes in a loop, their common case inline in textfile.h.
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

// A regular file is read in large blocks into a read-ahead buffer, and each
// fill takes its 128 bytes from there: the same bytes a read of 128 would
// give, since such a read of a regular file is short only where the file
// ends (or fails), so every fill gets the same block as before. Nobody else
// can be waiting for these bytes, unlike on a pipe or a terminal. The
// buffers are static (no allocation); a file opened while all are taken
// reads its 128 bytes directly.
constexpr size_t kReadAheadSize = size_t{64} << 10;
constexpr int kReadAheadSlots = 2;

struct ReadAhead {
  bool inUse = false;
  size_t pos = 0;  // the unread bytes are bytes[pos] to bytes[end - 1]
  size_t end = 0;
  uint8_t bytes[kReadAheadSize];
};

ReadAhead readAhead[kReadAheadSlots];

ReadAhead* TakeReadAhead() {
  for (ReadAhead& r : readAhead) {
    if (!r.inUse) {
      r.inUse = true;
      r.pos = r.end = 0;
      return &r;
    }
  }
  return nullptr;
}

// Tops the read-ahead up to a whole block of 128 bytes unless the file
// ends first; a failed read comes back once the bytes before it are gone.
IoStatus TopUp(int fd, ReadAhead& r) {
  if (r.end - r.pos >= kBufferSize) return IoStatus{};
  std::memmove(r.bytes, r.bytes + r.pos, r.end - r.pos);
  r.end -= r.pos;
  r.pos = 0;
  while (r.end < kBufferSize) {
    size_t n = 0;
    IoStatus status = platform::ReadBlock(fd, r.bytes + r.end, kReadAheadSize - r.end, &n);
    if (!status.ok()) return r.end > 0 ? IoStatus{} : status;
    if (n == 0) break;
    r.end += n;
  }
  return IoStatus{};
}

IoStatus FillFromReadAhead(TextFile& f, uint16_t* count) {
  ReadAhead& r = *static_cast<ReadAhead*>(f.source.context);
  IoStatus status = TopUp(f.source.fd, r);
  size_t n = std::min(r.end - r.pos, size_t{kBufferSize});
  std::memcpy(f.buffer, r.bytes + r.pos, n);
  r.pos += n;
  *count = static_cast<uint16_t>(n);
  return status;
}

IoStatus ReleaseReadAhead(TextFile& f) {
  static_cast<ReadAhead*>(f.source.context)->inUse = false;
  f.source.context = nullptr;
  return ReleaseFile(f);
}

// The source of a named file that the platform has opened.
Source FileSource(int fd) {
  ReadAhead* r = platform::IsRegularFile(fd) ? TakeReadAhead() : nullptr;
  if (r) return Source{FillFromReadAhead, ReleaseReadAhead, fd, r};
  return Source{FillFromFile, ReleaseFile, fd, nullptr};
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
  while (i < n && p[i] != kCr && p[i] != kCtrlZ) {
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
  f.source = FileSource(fd);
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

void SkipLineGeneral(TextFile& f) {
  RequireInput(f);
  for (;;) {
    if (f.pos == f.end && !Fill(f)) return;
    const uint8_t* end = f.buffer + f.end;
    const uint8_t* p = f.buffer + f.pos;
    while (p < end && *p != kCr && *p != kCtrlZ) ++p;
    f.pos = static_cast<uint16_t>(p - f.buffer);
    if (p == end) continue;  // the line goes on in the next block
    if (*p == kCtrlZ) return;
    ++f.pos;  // the CR
    break;
  }
  if (Peek(f) == kLf) ++f.pos;  // at the end of a block this fills to look
}

namespace {

// Lines of one or two digits and CR LF, the usual ones, from p on while
// they last, lie before end with a byte to spare, and values[*i] is below
// values[count]: each stored there and counted in *i. Gives the byte
// behind the last line taken (p when none is). Two-digit lines need the
// field width 2, which the caller makes sure of.
const uint8_t* TakeDigitLines(const uint8_t* p, const uint8_t* end, int32_t* values, int* i,
                              int count) {
  static constexpr uint8_t kLineEnd[2] = {kCr, kLf};
  int k = *i;
  for (;;) {
    // One-digit lines, three bytes each, as many as fit with a byte behind.
    const int last = std::min(count, k + static_cast<int>((end - p - 1) / 3));
    while (k < last) {
      uint32_t digit = static_cast<uint32_t>(p[0]) - '0';
      if (digit > 9 || std::memcmp(p + 1, kLineEnd, 2) != 0) break;
      values[k++] = static_cast<int32_t>(digit);
      p += 3;
    }
    // A two-digit line, or the end of these lines.
    if (k == count || end - p < 5) break;
    uint32_t d0 = static_cast<uint32_t>(p[0]) - '0';
    uint32_t d1 = static_cast<uint32_t>(p[1]) - '0';
    if (d0 > 9 || d1 > 9 || std::memcmp(p + 2, kLineEnd, 2) != 0) break;
    values[k++] = static_cast<int32_t>(10 * d0 + d1);
    p += 4;
  }
  *i = k;
  return p;
}

// One line of the common form at p: an optional sign, 1 to 9 digits (and
// no more than width bytes in all), CR and LF, all before end. Gives the
// byte behind the LF and the value, or nullptr for any other line.
const uint8_t* TakeShortIntegerLine(const uint8_t* p, const uint8_t* end, int width,
                                    int32_t* value) {
  const uint8_t* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) {
    negative = *q == '-';
    ++q;
  }
  const uint8_t* digits = q;
  const uint8_t* digitsEnd = std::min(end, digits + 9);
  uint32_t v = 0;
  uint32_t digit;
  while (q < digitsEnd && (digit = static_cast<uint32_t>(*q) - '0') <= 9) {
    v = 10 * v + digit;
    ++q;
  }
  if (q == digits || q - p > width || end - q < 2 || q[0] != kCr || q[1] != kLf) return nullptr;
  *value = static_cast<int32_t>(negative ? 0u - v : v);
  return q + 2;
}

}  // namespace

void ReadIntegerLines(TextFile& f, int width, int32_t* values, int count) {
  int i = 0;
  while (i < count) {
    if (f.mode == Mode::kInput) {
      const uint8_t* p = f.buffer + f.pos;
      const uint8_t* end = f.buffer + f.end;
      // The lines of one or two digits are looked for at first and after
      // any such line, not after each longer one.
      bool digitLines = width >= 2;
      while (i < count) {
        if (digitLines) p = TakeDigitLines(p, end, values, &i, count);
        if (i == count) break;
        const uint8_t* next = TakeShortIntegerLine(p, end, width, &values[i]);
        if (next == nullptr) break;
        digitLines = width >= 2 && next - p <= 4;
        p = next;
        ++i;
      }
      f.pos = static_cast<uint16_t>(p - f.buffer);
      if (i == count) return;
    }
    Field field = ReadField(f, width);
    SkipLine(f);
    values[i++] = ParseInteger(field.view()).value;
  }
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
