// The bulk line reader: ReadIntegerLines and ReadIntegerLineCases take
// lines of the common form (a sign, 1 to 9 digits, CR LF) straight from
// the buffer, or in place from the window of a source that has one, with
// the kernels of line_kernels_*.h; any other line, and one that the bytes
// at hand end within, goes through ReadField, SkipLine and ParseInteger,
// so that the same bytes are consumed as by those calls, and shown to the
// file's LineObserver when it has one.
#include "textio/line_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "textio/convert.h"
#include "textio/failure.h"
#include "textio/line_kernels_plain.h"
#include "textio/line_kernels_word.h"
#include "textio/window.h"

// Runs of one-digit lines in vectors where the processor family has SSE2
// for every member, in words elsewhere.
#if defined(__SSE2__)
#include "textio/line_kernels_sse2.h"
namespace textio {
using Runs = kernels::Sse2Runs;
}
#else
namespace textio {
using Runs = kernels::WordRuns;
}
#endif

namespace textio {
namespace {

using kernels::LowBits;
using kernels::TakeDigitLine;
using kernels::TakeShortIntegerLine;

// Lines of the common form from p on while they last and lie before end,
// values[*i] up to values[count) stored and counted in *i. Gives the byte
// behind the last line taken (p when none is). kWatched: an observer
// watches, and a line whose value leaves the 16 bits of an int16_t is left
// to the general path, where the observer sees it.
template <typename T, bool kWatched>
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
      if (left >= 8 && room >= 24 && Runs::Take<8>(p, values + k)) {
        p += 24;
        k += 8;
        continue;
      }
      if (left >= 4 && room >= 16 && Runs::Take<4>(p, values + k)) {
        p += 12;
        k += 4;
        continue;
      }
      if (left >= 2 && room >= 16 && Runs::Take<2>(p, values + k)) {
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
    if constexpr (kWatched && std::is_same_v<T, int16_t>) {
      if (v + 32768u > 65535u) break;  // outside -32768..32767
    }
    values[k++] = LowBits<T>(v);
    p = next;
  }
  *i = k;
  return p;
}

// Lines in the window from line *i on, topped up whenever they stop within
// a block of its end; stops at a line of another form, or one that reaches
// the end of the data or beyond the window. A failed top-up has nothing in
// front of it, so the next byte is needed now: a fill would stop the run
// here too.
template <typename T, bool kWatched>
void TakeWindowLines(TextFile& f, int width, T* values, int* i, int count) {
  Source& s = f.source;
  for (;;) {
    s.ahead = TakeLines<T, kWatched>(s.ahead, s.aheadEnd, width, values, i, count);
    if (*i == count) return;
    const size_t left = WindowSize(s);
    if (left >= kBufferSize) return;
    IoStatus status = s.topUp(f);
    if (!status.ok()) StopOnFailure(status, Operation::kFill);
    if (WindowSize(s) == left) return;  // nothing more to come
  }
}

// Line `line` of case `caseIndex` through SkipLine and the observer, its
// field read: what the observer is shown of it.
__attribute__((noinline)) int32_t ObserveLine(TextFile& f, const Field& field, int caseIndex,
                                              int line) {
  ObservedLine seen;
  seen.caseIndex = caseIndex;
  seen.line = line;
  seen.field = field.view();
  seen.parse = ParseInteger(seen.field);
  char sample[kLineSampleLimit];
  const size_t kept = std::min<size_t>(field.length, kLineSampleLimit);
  std::memcpy(sample, field.bytes, kept);
  const SkippedLine skipped = SkipLineTelling(f, sample + kept, kLineSampleLimit - kept);
  seen.beyond = skipped.bytes;
  seen.lineFeeds = skipped.lineFeeds + static_cast<uint32_t>(std::count(
                                           seen.field.begin(), seen.field.end(), char{kLf}));
  seen.lineEnd = skipped.lineEnd;
  seen.lineFeed = skipped.lineFeed;
  seen.sample =
      std::string_view(sample, kept + std::min<uint64_t>(skipped.bytes, kLineSampleLimit - kept));
  f.observer->seen(*f.observer, seen);
  return seen.parse.value;
}

// ReadLines from line i on, in every case.
template <typename T, bool kWatched>
__attribute__((noinline)) void ReadLinesGeneral(TextFile& f, int width, T* values, int i, int count,
                                                int caseIndex) {
  while (i < count) {
    if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
      HandBackToWindow(f);
      TakeWindowLines<T, kWatched>(f, width, values, &i, count);
      if (i == count) break;
    } else if (f.mode == Mode::kInput) {
      const uint8_t* p = TakeLines<T, kWatched>(f.buffer + f.pos, f.buffer + f.end, width, values, &i, count);
      f.pos = static_cast<uint16_t>(p - f.buffer);
      if (i == count) return;
    }
    Field field = ReadField(f, width);
    int32_t value;
    if (f.observer != nullptr) {
      value = ObserveLine(f, field, caseIndex, i);
    } else {
      SkipLine(f);
      value = ParseInteger(field.view()).value;
    }
    values[i++] = LowBits<T>(static_cast<uint32_t>(value));
  }
  if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
    // Back to the window, and the next byte, when at hand, to the buffer
    // for AtEnd.
    HandBackToWindow(f);
    BufferNextWindowByte(f);
  }
}

// The usual case first: all the lines in the window, the byte behind them
// too.
template <typename T, bool kWatched>
void ReadLines(TextFile& f, int width, T* values, int count, int caseIndex) {
  int i = 0;
  Source& s = f.source;
  if (f.mode == Mode::kInput && s.topUp != nullptr) {
    HandBackToWindow(f);
    s.ahead = TakeLines<T, kWatched>(s.ahead, s.aheadEnd, width, values, &i, count);
    if (i == count && s.ahead < s.aheadEnd) {
      BufferNextWindowByte(f);
      return;
    }
  }
  ReadLinesGeneral<T, kWatched>(f, width, values, i, count, caseIndex);
}

// Whole cases in the window, one after another while the byte in front of
// each lies there and is not Ctrl-Z (so that AtEnd would be false): what
// ReadLines does case by case, without its handing the next byte to the
// buffer and back between them. A case that does not lie in the window in
// the common form goes on through ReadLinesGeneral, which tops it up. Gives
// the cases read; the buffer is then as ReadLines leaves it.
template <typename T, bool kWatched>
int TakeWindowCases(TextFile& f, int width, T* const* cases, int count, int maxCases) {
  Source& s = f.source;
  HandBackToWindow(f);
  int k = 0;
  while (k < maxCases && s.ahead < s.aheadEnd && *s.ahead != kCtrlZ) {
    int i = 0;
    s.ahead = TakeLines<T, kWatched>(s.ahead, s.aheadEnd, width, cases[k], &i, count);
    ++k;
    if (i < count) {
      ReadLinesGeneral<T, kWatched>(f, width, cases[k - 1], i, count, k - 1);
      HandBackToWindow(f);
    }
  }
  BufferNextWindowByte(f);
  return k;
}

template <typename T, bool kWatched>
int ReadLineCases(TextFile& f, int width, T* const* cases, int count, int maxCases) {
  int k = 0;
  if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
    k = TakeWindowCases<T, kWatched>(f, width, cases, count, maxCases);
  }
  // The rest (at the end of the window, or from a source of fills) case by
  // case.
  for (; k < maxCases && !AtEnd(f); ++k) ReadLines<T, kWatched>(f, width, cases[k], count, k);
  return k;
}

// With an observer, or without one (the programs' own form).
template <typename T>
int ReadLineCases(TextFile& f, int width, T* const* cases, int count, int maxCases) {
  return f.observer != nullptr ? ReadLineCases<T, true>(f, width, cases, count, maxCases)
                               : ReadLineCases<T, false>(f, width, cases, count, maxCases);
}

template <typename T>
void ReadLines(TextFile& f, int width, T* values, int count) {
  if (f.observer != nullptr) {
    ReadLines<T, true>(f, width, values, count, 0);
  } else {
    ReadLines<T, false>(f, width, values, count, 0);
  }
}

}  // namespace

int ReadIntegerLineCases(TextFile& f, int width, int16_t* const* cases, int count, int maxCases) {
  return ReadLineCases(f, width, cases, count, maxCases);
}

void ReadIntegerLines(TextFile& f, int width, int32_t* values, int count) {
  ReadLines(f, width, values, count);
}

void ReadIntegerLines(TextFile& f, int width, int16_t* values, int count) {
  ReadLines(f, width, values, count);
}

}  // namespace textio
