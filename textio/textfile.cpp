// The reading rules over a TextFile's buffer. A fill comes only when an
// operation needs the next byte and the buffer is used up (Peek), so a
// block is fetched when it is needed; ReadField and SkipLine scan the
// buffered bytes in a loop, their common case inline in textfile.h.
#include "textio/textfile.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "textio/convert.h"
#include "textio/failure.h"
#include "textio/sources.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void SkipLineGeneral(TextFile& f) {
  RequireInput(f);
  for (;;) {
    if (f.pos == f.end && !Fill(f)) return;
    const uint8_t* end = f.buffer + f.end;
    const uint8_t* p = f.buffer + f.pos;
    while (p < end && !EndsField(*p)) ++p;
    f.pos = static_cast<uint16_t>(p - f.buffer);
    if (p == end) continue;  // the line goes on in the next block
    if (*p == kCtrlZ) return;
    ++f.pos;  // the CR
    break;
  }
  if (Peek(f) == kLf) ++f.pos;  // at the end of a block this fills to look
}

namespace {

// --- Lines of the common form, several bytes at a time ---

constexpr uint64_t kEachByte = 0x0101010101010101;

// The 8 bytes at p as a word, the first byte the lowest.
inline uint64_t Load64(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  x = __builtin_bswap64(x);
#endif
  return x;
}

// The high bit of each byte of a (the bytes of the text xor '0', so that
// digits are 0 to 9) that is not a digit's. a + 0x76 sets it from 10 up; a
// byte of 0x8A or more carries into the byte behind it, but has its own
// high bit from `| a`, so the lowest byte marked is the first non-digit
// whatever the carries did to later ones.
inline uint64_t NonDigitBytes(uint64_t a) {
  return ((a + 0x76 * kEachByte) | a) & (0x80 * kEachByte);
}

// In the 8 bytes from `offset` of a run of `lines` lines "d CR LF": the
// byte v at each byte of the run whose place in its line is `place` (0 the
// digit, 1 the CR, 2 the LF), 0 elsewhere and behind the run. Used only in
// constant expressions, which clang would otherwise warn of.
[[maybe_unused]] constexpr uint64_t RunPattern(int lines, int offset, int place, uint64_t v) {
  uint64_t w = 0;
  for (int b = 0; b < 8 && offset + b < 3 * lines; ++b) {
    if ((offset + b) % 3 == place) w |= v << (8 * b);
  }
  return w;
}

// The word at `offset` of a run of one-digit lines: 0 when its line ends
// are CR LF where they belong and digits lie between them. With the line
// ends in place no byte of theirs carries in NonDigitBytes (0x3D and 0x3A
// stay below 0x8A); with one out of place the first term is not 0 anyway.
template <int lines, int offset>
inline uint64_t OneDigitRunFaults(uint64_t w) {
  constexpr uint64_t kEnds =
      RunPattern(lines, offset, 1, 0xFF) | RunPattern(lines, offset, 2, 0xFF);
  constexpr uint64_t kEndBytes =
      RunPattern(lines, offset, 1, kCr) | RunPattern(lines, offset, 2, kLf);
  return ((w & kEnds) ^ kEndBytes) |
         (NonDigitBytes(w ^ (0x30 * kEachByte)) & RunPattern(lines, offset, 0, 0x80));
}

// The low bits of v as a T (int32_t, or int16_t wrapping around).
template <typename T>
inline T LowBits(uint32_t v) {
  return static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
}

#if defined(__SSE2__)
// The bytes of a run of `lines` lines "d CR LF" as ranges: each byte less
// its base must be at most its limit (a digit: '0' and 9; CR and LF: the
// byte itself and 0; behind the run: anything).
struct RunRanges {
  alignas(16) uint8_t base[32] = {};
  alignas(16) uint8_t limit[32] = {};
};

constexpr RunRanges MakeRunRanges(int lines) {
  RunRanges r;
  for (int b = 0; b < 32; ++b) {
    const bool inRun = b < 3 * lines;
    r.base[b] = !inRun ? 0 : b % 3 == 0 ? '0' : b % 3 == 1 ? kCr : kLf;
    r.limit[b] = !inRun ? 0xFF : b % 3 == 0 ? 9 : 0;
  }
  return r;
}

template <int lines>
constexpr RunRanges kRunRanges = MakeRunRanges(lines);

// The 16 bytes at p within their ranges, two vector compares.
inline bool InRanges(__m128i v, const uint8_t* base, const uint8_t* limit) {
  const __m128i t = _mm_sub_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(base)));
  const __m128i fits =
      _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_load_si128(reinterpret_cast<const __m128i*>(limit))), t);
  return _mm_movemask_epi8(fits) == 0xFFFF;
}

// A run at p, whose 16 bytes (24 for 8 lines) lie before the end.
template <int lines>
inline bool IsOneDigitRun(const uint8_t* p) {
  const RunRanges& r = kRunRanges<lines>;
  bool ok = InRanges(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), r.base, r.limit);
  if (lines > 5) {
    ok &= InRanges(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)), r.base + 16,
                   r.limit + 16);
  }
  return ok;
}
#else
template <int lines>
inline bool IsOneDigitRun(const uint8_t* p) {
  uint64_t faults = OneDigitRunFaults<lines, 0>(Load64(p));
  if (lines > 2) faults |= OneDigitRunFaults<lines, 8>(Load64(p + 8));
  if (lines > 4) faults |= OneDigitRunFaults<lines, 16>(Load64(p + 16));
  return faults == 0;
}
#endif

#if defined(__SSE2__)
// Each byte of the run less its base: a digit's value at the digit's
// place, 0 at CR and LF. Or-ing each 16-bit lane with its high byte puts
// the lane's digit (there is at most one) in its low byte.
inline __m128i DigitInLowByte(__m128i t) {
  return _mm_and_si128(_mm_or_si128(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0xFF));
}

// TakeOneDigitRun for 16-bit values, in vectors. The digits of lines 0..5
// lie in 16-bit lanes 0, 1, 3, 4, 6 and 7 of the first 16 bytes, those of
// lines 6 and 7 in lanes 1 and 2 of the next 8; each half of the first is
// shuffled to three digits in front and stored, the halves overlapping by
// one value, and the last two behind them.
template <int lines>
inline bool TakeOneDigitRun16(const uint8_t* p, int16_t* values) {
  const RunRanges& r = kRunRanges<lines>;
  const __m128i t = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(r.base)));
  const __m128i limit = _mm_load_si128(reinterpret_cast<const __m128i*>(r.limit));
  int fits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(t, limit), t));
  __m128i next = _mm_setzero_si128();
  if (lines > 5) {
    next = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(r.base + 16)));
    const __m128i nextLimit = _mm_load_si128(reinterpret_cast<const __m128i*>(r.limit + 16));
    fits &= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(next, nextLimit), next));
  }
  if (fits != 0xFFFF) return false;
  const __m128i d = DigitInLowByte(t);
  if (lines == 2) {
    const int32_t two = _mm_cvtsi128_si32(d);
    std::memcpy(values, &two, 4);
    return true;
  }
  const __m128i front = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xF4), 0xF8);  // 0 1 3, 4 6 7
  _mm_storel_epi64(reinterpret_cast<__m128i*>(values), front);
  if (lines == 4) {
    values[3] = static_cast<int16_t>(_mm_extract_epi16(d, 4));
    return true;
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(values + 3), _mm_unpackhi_epi64(front, front));
  const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(DigitInLowByte(next), 2));
  std::memcpy(values + 6, &last, 4);
  return true;
}
#endif

// `lines` (2, 4 or 8) lines of one digit and CR LF at p, which has 16
// bytes (24 for 8 lines) before the end: their values stored at
// values[0..lines), true; false for anything else. A digit's value is the
// low nibble of its byte; 16-bit values are gathered four to a word (where
// the words are stored little-endian) and stored as such.
template <int lines, typename T>
inline bool TakeOneDigitRun(const uint8_t* p, T* values) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, int16_t>) return TakeOneDigitRun16<lines>(p, values);
#endif
  if (!IsOneDigitRun<lines>(p)) return false;
  const uint64_t w0 = Load64(p);
  const uint64_t w1 = lines > 2 ? Load64(p + 8) : 0;
  const uint64_t w2 = lines > 4 ? Load64(p + 16) : 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if constexpr (std::is_same_v<T, int16_t>) {
    // Digit k (byte 3k of the run) to bits 16k..16k+3 of the words.
    constexpr uint64_t kNibble = 15;
    const uint64_t first = (w0 & kNibble) | ((w0 >> 8) & (kNibble << 16)) |
                           ((w0 >> 16) & (kNibble << 32)) | ((w1 << 40) & (kNibble << 48));
    if (lines == 2) {
      const uint32_t two = static_cast<uint32_t>(first);
      std::memcpy(values, &two, 4);
      return true;
    }
    std::memcpy(values, &first, 8);
    if (lines == 8) {
      const uint64_t second = ((w1 >> 32) & kNibble) | ((w1 >> 40) & (kNibble << 16)) |
                              ((w2 << 16) & (kNibble << 32)) | ((w2 << 8) & (kNibble << 48));
      std::memcpy(values + 4, &second, 8);
    }
    return true;
  }
#endif
  const uint64_t w[3] = {w0, w1, w2};
  for (int j = 0; j < lines; ++j) {
    values[j] = LowBits<T>(static_cast<uint32_t>(w[3 * j / 8] >> (3 * j % 8 * 8)) & 15);
  }
  return true;
}

// A line of 1 to 7 digits (no more than width) and CR LF at p, which has 9
// bytes or more before the end. Gives the byte behind the LF and the value,
// or nullptr for any other line. The digits are moved to the top of the
// word, zeros in front, and the eight are joined in pairs, fours and the
// whole by three multiplications.
inline const uint8_t* TakeDigitLine(const uint8_t* p, int width, uint32_t* value) {
  const uint64_t a = Load64(p) ^ (0x30 * kEachByte);
  const uint64_t nonDigits = NonDigitBytes(a);
  if (nonDigits == 0) return nullptr;  // 8 digits or more
  const int n = __builtin_ctzll(nonDigits) >> 3;
  if (n == 0 || n > width || p[n] != kCr || p[n + 1] != kLf) return nullptr;
  uint64_t v = a << (8 * (8 - n));
  v = v * 10 + (v >> 8);  // each odd byte: two digits
  constexpr uint64_t kLowOfHalves = 0x000000FF000000FF;
  v = ((v & kLowOfHalves) * (100 + (uint64_t{1000000} << 32)) +
       ((v >> 16) & kLowOfHalves) * (1 + (uint64_t{10000} << 32))) >>
      32;
  *value = static_cast<uint32_t>(v);
  return p + n + 2;
}

// One line of the common form at p: an optional sign, 1 to 9 digits (and
// no more than width bytes in all), CR and LF, all before end. Gives the
// byte behind the LF and the value, or nullptr for any other line. The
// plain form, for the lines near the end and those TakeDigitLine leaves.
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

// Lines of the common form from p on while they last and lie before end,
// values[*i] up to values[count) stored and counted in *i. Gives the byte
// behind the last line taken (p when none is).
template <typename T>
inline __attribute__((always_inline)) const uint8_t* TakeLines(const uint8_t* p, const uint8_t* end,
                                                               int width, T* values, int* i,
                                                               int count) {
  int k = *i;
  while (k < count) {
    const ptrdiff_t room = end - p;
    uint32_t v = 0;
    const uint8_t* next = nullptr;
    if (room >= 3 && p[1] == kCr && width >= 1) {  // lines of one digit, in runs where they can
      const int left = count - k;
      if (left >= 8 && room >= 24 && TakeOneDigitRun<8>(p, values + k)) {
        p += 24;
        k += 8;
        continue;
      }
      if (left >= 4 && room >= 16 && TakeOneDigitRun<4>(p, values + k)) {
        p += 12;
        k += 4;
        continue;
      }
      if (left >= 2 && room >= 16 && TakeOneDigitRun<2>(p, values + k)) {
        p += 6;
        k += 2;
        continue;
      }
      if (p[2] == kLf && static_cast<uint32_t>(p[0]) - '0' <= 9) {
        v = static_cast<uint32_t>(p[0]) - '0';
        next = p + 3;
      }
    } else if (room >= 9) {
      next = TakeDigitLine(p, width, &v);
    }
    if (next == nullptr) {
      int32_t signedValue = 0;
      next = TakeShortIntegerLine(p, end, width, &signedValue);
      if (next == nullptr) break;
      v = static_cast<uint32_t>(signedValue);
    }
    values[k++] = LowBits<T>(v);
    p = next;
  }
  *i = k;
  return p;
}

// The unread bytes of the buffer back into the window they came from.
void HandBack(TextFile& f) {
  f.source.ahead -= f.end - f.pos;
  f.pos = f.end = 0;
}

// Lines in the window from line *i on, topped up whenever they stop within
// a block of its end; stops at a line of another form, or one that reaches
// the end of the data or beyond the window. A failed top-up has nothing in
// front of it, so the next byte is needed now: a fill would stop the run
// here too.
template <typename T>
void TakeWindowLines(TextFile& f, int width, T* values, int* i, int count) {
  Source& s = f.source;
  for (;;) {
    s.ahead = TakeLines(s.ahead, s.aheadEnd, width, values, i, count);
    if (*i == count) return;
    const ptrdiff_t left = s.aheadEnd - s.ahead;
    if (left >= kBufferSize) return;
    IoStatus status = s.topUp(f);
    if (!status.ok()) StopOnFailure(status, Operation::kFill);
    if (s.aheadEnd - s.ahead == left) return;  // nothing more to come
  }
}

// ReadLines from line i on, in every case.
template <typename T>
__attribute__((noinline)) void ReadLinesGeneral(TextFile& f, int width, T* values, int i,
                                                int count) {
  while (i < count) {
    if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
      HandBack(f);
      TakeWindowLines(f, width, values, &i, count);
      if (i == count) break;
    } else if (f.mode == Mode::kInput) {
      const uint8_t* p = TakeLines(f.buffer + f.pos, f.buffer + f.end, width, values, &i, count);
      f.pos = static_cast<uint16_t>(p - f.buffer);
      if (i == count) return;
    }
    Field field = ReadField(f, width);
    SkipLine(f);
    values[i++] = LowBits<T>(static_cast<uint32_t>(ParseInteger(field.view()).value));
  }
  if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
    // Back to the window, and the next byte, when at hand, to the buffer
    // for AtEnd.
    HandBack(f);
    if (f.source.ahead < f.source.aheadEnd) {
      f.buffer[0] = *f.source.ahead++;
      f.end = 1;
    }
  }
}

// The usual case first: all the lines in the window, the byte behind them
// too.
template <typename T>
void ReadLines(TextFile& f, int width, T* values, int count) {
  int i = 0;
  Source& s = f.source;
  if (f.mode == Mode::kInput && s.topUp != nullptr) {
    HandBack(f);
    const uint8_t* p = TakeLines(s.ahead, s.aheadEnd, width, values, &i, count);
    if (i == count && p < s.aheadEnd) {
      f.buffer[0] = *p;
      f.end = 1;
      s.ahead = p + 1;
      return;
    }
    s.ahead = p;
  }
  ReadLinesGeneral(f, width, values, i, count);
}

// Whole cases in the window, one after another while the byte in front of
// each lies there and is not Ctrl-Z (so that AtEnd would be false): what
// ReadLines does case by case, without its handing the next byte to the
// buffer and back between them. A case that does not lie in the window in
// the common form goes on through ReadLinesGeneral, which tops it up. Gives
// the cases read; the buffer is then as ReadLines leaves it.
int TakeWindowCases(TextFile& f, int width, int16_t* const* cases, int count, int maxCases) {
  Source& s = f.source;
  HandBack(f);
  int k = 0;
  while (k < maxCases && s.ahead < s.aheadEnd && *s.ahead != kCtrlZ) {
    int i = 0;
    s.ahead = TakeLines(s.ahead, s.aheadEnd, width, cases[k], &i, count);
    ++k;
    if (i < count) {
      ReadLinesGeneral(f, width, cases[k - 1], i, count);
      HandBack(f);
    }
  }
  if (s.ahead < s.aheadEnd) {
    f.buffer[0] = *s.ahead++;
    f.end = 1;
  }
  return k;
}

}  // namespace

int ReadIntegerLineCases(TextFile& f, int width, int16_t* const* cases, int count, int maxCases) {
  int k = 0;
  if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
    k = TakeWindowCases(f, width, cases, count, maxCases);
  }
  // The rest (at the end of the window, or from a source of fills) case by
  // case.
  while (k < maxCases && !AtEnd(f)) ReadIntegerLines(f, width, cases[k++], count);
  return k;
}

void ReadIntegerLines(TextFile& f, int width, int32_t* values, int count) {
  ReadLines(f, width, values, count);
}

void ReadIntegerLines(TextFile& f, int width, int16_t* values, int count) {
  ReadLines(f, width, values, count);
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
