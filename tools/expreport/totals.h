// expreport's totals of one size: the four measures of every case added
// as the four programs add them, with the exact totals and the notes on
// the data beside them. Nothing here touches the operating system: the
// pure library links only measures, textio_core and tool_arguments, which
// its CMakeLists.txt checks.
#pragma once

#include <cstdint>
#include <string>

#include "experiment/measures.h"
#include "experiment/totals.h"

namespace expreport {

// The four measures, in the order of the table, the CSV and the chart.
enum Measure { kSubrounds, kPairhalf, kPairdiv, kPairscan, kMeasureCount };
extern const char* const kMeasureNames[kMeasureCount];

constexpr int32_t kTotalLow = -32768;  // the range of a 16-bit total
constexpr int32_t kTotalHigh = 32767;

struct MeasureTotal {
  int16_t programTotal = 0;           // the 16-bit wrap-around total of an integer measure
  experiment::HalvesTotal realTotal;  // the Real total of pairhalf, as the program adds it
  int64_t exactHalves = 0;            // the exact total, in halves (pairhalf counts halves)
  uint64_t squareHalves = 0;          // the sum of the squares of the counts, in quarters
  uint64_t firstOutside = 0;          // the case at which the exact total first left
                                      // kTotalLow..kTotalHigh, 0: never
};

// The first of the lines (or cases) a note is about, what it held, and
// how many there are.
template <typename T>
struct FirstSeen {
  uint64_t count = 0;
  uint64_t where = 0;  // the first one's line (or case), from 1; 0 when count is 0
  T sample{};          // what it held

  void See(uint64_t at, const T& what) {
    if (count++ == 0) {
      where = at;
      sample = what;
    }
  }
};

template <typename T>
bool operator==(const FirstSeen<T>& a, const FirstSeen<T>& b) {
  return a.count == b.count && a.where == b.where && a.sample == b.sample;
}

// What the programs' reading does to the data of one file, kept while it
// is read (see reader.h).
struct DataNotes {
  uint64_t lines = 0;     // the lines as the programs count them (a line ends at CR)
  uint64_t loneLf = 0;    // line feeds without a CR right before them
  int lastCaseLines = 0;  // the lines of a short last case; 0: the last case is whole
  int fillZeros = 0;      // the zeros that fill it

  FirstSeen<std::string> notInteger;  // lines whose field is no integer (read as 0),
                                      // the start of the first
  FirstSeen<int32_t> outside16;       // values outside -32768..32767, kept as their low
                                      // 16 bits
  FirstSeen<std::string> longFields;  // lines longer than the field of 10 characters

  bool ctrlZ = false;        // a Ctrl-Z ended the data
  uint64_t ctrlZOffset = 0;  // its byte offset, from 0
  uint64_t ctrlZLine = 0;    // its line, from 1
  uint64_t afterCtrlZ = 0;   // the bytes behind it, never read

  // Why lines are no integers: each line that is none counted under the
  // first of these that fits it (notInteger counts them all).
  bool byteOrderMark = false;           // the first line starts with EF BB BF
  FirstSeen<std::string> wideText;      // a 0 byte in the line: UTF-16 or UTF-32 text
  FirstSeen<std::string> emptyLines;    // nothing in front of the CR
  FirstSeen<std::string> blanksAround;  // an integer with blanks or tabs around it
  FirstSeen<std::string> unicodeMinus;  // a Unicode minus or dash where - is meant
  FirstSeen<std::string> decimals;      // a number with a decimal point or comma
  FirstSeen<std::string> otherText;     // any other

  FirstSeen<int16_t> outsideUniform;  // elements outside --uniform A..B, by case

  // True when any of the counts above is a note (a Ctrl-Z as the last byte
  // is none: nothing is lost behind it).
  bool Any() const;
};

bool operator==(const DataNotes& a, const DataNotes& b);

struct SizeTotals {
  uint64_t cases = 0;
  MeasureTotal measure[kMeasureCount];
  DataNotes notes;
};

// Adds the four counts of one case (elements 1..n of a) as the four programs
// add them: CountRoundsCase, PairDivCount and PairScanCount to 16-bit totals,
// PairHalfHalves to pairhalf's total of halves.
void AddCase(SizeTotals& totals, const experiment::CaseArray& a, int n);

// The same for cases[0..count) of size n, with the batch forms of the
// measures that the programs use.
void AddCases(SizeTotals& totals, const experiment::CaseArray* cases, int count, int n);

}  // namespace expreport
