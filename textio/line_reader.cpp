// The bulk line reader: ReadIntegerLines and ReadIntegerLineCases take
// lines of the common form (a sign, 1 to 9 digits, CR LF) straight from
// the buffer, or in place from the window of a source that has one, with
// the kernels of line_kernels_*.h; any other line, and one that the bytes
// at hand end within, goes through ReadField, SkipLine and ParseInteger,
// so that the same bytes are consumed as by those calls.
#include <cstddef>
#include <cstdint>

#include "textio/convert.h"
#include "textio/failure.h"
#include "textio/line_kernels_plain.h"
#include "textio/line_kernels_word.h"
#include "textio/textfile.h"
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
template <typename T>
void TakeWindowLines(TextFile& f, int width, T* values, int* i, int count) {
  Source& s = f.source;
  for (;;) {
    s.ahead = TakeLines(s.ahead, s.aheadEnd, width, values, i, count);
    if (*i == count) return;
    const size_t left = WindowSize(s);
    if (left >= kBufferSize) return;
    IoStatus status = s.topUp(f);
    if (!status.ok()) StopOnFailure(status, Operation::kFill);
    if (WindowSize(s) == left) return;  // nothing more to come
  }
}

// ReadLines from line i on, in every case.
template <typename T>
__attribute__((noinline)) void ReadLinesGeneral(TextFile& f, int width, T* values, int i,
                                                int count) {
  while (i < count) {
    if (f.mode == Mode::kInput && f.source.topUp != nullptr) {
      HandBackToWindow(f);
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
    HandBackToWindow(f);
    BufferNextWindowByte(f);
  }
}

// The usual case first: all the lines in the window, the byte behind them
// too.
template <typename T>
void ReadLines(TextFile& f, int width, T* values, int count) {
  int i = 0;
  Source& s = f.source;
  if (f.mode == Mode::kInput && s.topUp != nullptr) {
    HandBackToWindow(f);
    s.ahead = TakeLines(s.ahead, s.aheadEnd, width, values, &i, count);
    if (i == count && s.ahead < s.aheadEnd) {
      BufferNextWindowByte(f);
      return;
    }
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
  HandBackToWindow(f);
  int k = 0;
  while (k < maxCases && s.ahead < s.aheadEnd && *s.ahead != kCtrlZ) {
    int i = 0;
    s.ahead = TakeLines(s.ahead, s.aheadEnd, width, cases[k], &i, count);
    ++k;
    if (i < count) {
      ReadLinesGeneral(f, width, cases[k - 1], i, count);
      HandBackToWindow(f);
    }
  }
  BufferNextWindowByte(f);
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

}  // namespace textio
