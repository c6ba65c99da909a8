// The bulk line reader: lines of one integer each, read as the programs
// read a test file (ReadField, SkipLine and ParseInteger per line), but
// lines of the common form taken many at a time. A reader that needs to
// know what happened to the other lines installs a LineObserver.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/convert.h"
#include "textio/textfile.h"

namespace textio {

// `count` lines, each read as ReadField(f, width) and SkipLine(f), with the
// value of ParseInteger on the field stored in values[0..count) (0 for a
// field that is not a valid integer). The same bytes are consumed as by
// those calls, and a failed read stops the run at the same byte. A line of
// a sign, 1 to 9 digits and CR LF that lies in the buffer, or in the window
// of a source that has one, is taken in one pass (several lines of one
// digit at a time), the rest through the calls. From a window the lines
// are taken in place; the buffer then holds at most the byte behind them,
// so that AtEnd needs no fill.
void ReadIntegerLines(TextFile& f, int width, int32_t* values, int count);

// The same, with the low 16 bits of each value stored.
void ReadIntegerLines(TextFile& f, int width, int16_t* values, int count);

// Cases of `count` lines each, while the data last: for k from 0 to
// maxCases - 1, stopping when AtEnd(f) holds, the lines of case k read
// into cases[k][0..count) as ReadIntegerLines(f, width, cases[k], count)
// reads them. Gives the cases read (fewer than maxCases only at the end of
// the data). The same bytes are consumed as by those calls, and a failed
// read stops the run at the same byte; cases that lie in the window of a
// source that has one are taken there one after another.
int ReadIntegerLineCases(TextFile& f, int width, int16_t* const* cases, int count, int maxCases);

// True in front of a Ctrl-Z, which ends the data; consumes nothing.
inline bool AtCtrlZ(TextFile& f) { return AtEnd(f) && f.pos < f.end && f.buffer[f.pos] == kCtrlZ; }

// A line that the bulk reader read through ReadField, SkipLine and
// ParseInteger: every line that is not of the common form, any line that
// the bytes at hand end within, and, where 16-bit values are stored, every
// line whose value lies outside -32768..32767 (so that the observer sees
// the value before its low 16 bits are kept).
constexpr size_t kLineSampleLimit = 24;

struct ObservedLine {
  int caseIndex = 0;  // the case of ReadIntegerLineCases (0 for ReadIntegerLines)
  int line = 0;       // the line in its case, from 0
  std::string_view field;
  IntegerParse parse;       // of the field: the value stored, and its error position
  uint64_t beyond = 0;      // bytes behind the field in front of the line end, never read
  uint32_t lineFeeds = 0;   // LF bytes in the field and behind it (none of a CR LF)
  bool lineEnd = false;     // a CR ended the line (else a Ctrl-Z or the physical end)
  bool lineFeed = false;    // an LF came right behind that CR
  std::string_view sample;  // the first bytes of the line, up to kLineSampleLimit

  // The line lies behind the end of the data: nothing was there to read,
  // and its value is the 0 of an empty field.
  bool PastTheData() const { return field.empty() && beyond == 0 && !lineEnd; }
};

struct LineObserver {
  void (*seen)(LineObserver& observer, const ObservedLine& line) = nullptr;
};

}  // namespace textio
