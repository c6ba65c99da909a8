// The readings file of minstep, inp1.txt: what minstep reads from it (106
// lines, the first 15 bytes of each, a number in columns 6 to 15), the
// minimal step h it prints for them, and the notes on a file that it
// misreads, each with its cause and, where a plain command mends it, that
// command. The reading itself is in readings_file.h; this part is pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "real/real.h"

namespace expreport {

constexpr int kReadingCount = 106;         // the lines minstep reads
constexpr size_t kReadingFieldWidth = 15;  // the bytes it takes of each
constexpr size_t kReadingPrefix = 5;       // columns 1 to 5, not read

// One line as minstep reads it.
struct ReadingLine {
  bool present = false;    // the data had not ended in front of it
  std::string field;       // the bytes read: at most 15, up to the line end
  real::Real value;        // the reading: the field less its first 5 bytes, 0 when no number
  uint16_t errorPos = 0;   // where that text stops being one number (0: it is one)
  uint32_t lineFeeds = 0;  // LFs in the line other than the one right behind its CR
  std::string rest;        // the first bytes behind column 15, up to the line end
};

// The step search: h from the distances of the readings, or the first
// distance that overflows, at which minstep stops with run-time error 205.
struct MinStep {
  real::Real h;
  bool overflow = false;
  int i = 0, j = 0;  // the readings of the overflowing distance
};

// The search as minstep makes it over x[1] .. x[106] (x[0] unused):
// h = |x1 - x2|, then every nonzero |xi - xj| below h, i from 2 to 106, j
// from 1 to 105, takes its place.
MinStep FindMinStep(const real::Real (&x)[kReadingCount + 1]);

// h as minstep prints it: 3 decimals, padded to 6 columns.
std::string StepText(real::Real h);

struct ReadingsReport {
  bool absent = true;  // no inp1.txt: nothing to report
  std::string path;    // of the file, for the commands
  // minstep stops before it prints h: at the open or at a read with this
  // run-time code (0: it does not).
  int openCode = 0;
  int readCode = 0;
  std::vector<ReadingLine> lines;  // lines 1 .. 106 at 0 .. 105
  bool ctrlZ = false;              // a Ctrl-Z ends the data before line 106
  bool anyCr = false;              // a CR lies in what minstep read
  // The first bytes of the file, kept for the notes that look at its lines
  // as they would be with LF line ends taken for line ends.
  std::string head;
  MinStep step;  // over the values of lines
};

// The step of the lines' values (a fresh search over them).
MinStep StepOf(const std::vector<ReadingLine>& lines);

// One line on the file, then its notes, lines of at most 80 columns (a
// command longer than that continues with a backslash); "" when absent.
std::string FormatReadings(const ReadingsReport& report);

// True when the file is there and FormatReadings has a note on it.
bool ReadingsNote(const ReadingsReport& report);

}  // namespace expreport
