// The rows of the report: one per size, a cell per measure with the
// numbers behind what the writers show (the figure the program prints, its
// wrap mark, the exact total, the sums of the spread, the expected mean),
// or what the programs stop with at a file they cannot read. The texts of
// the numbers come from the functions at the end, which only the writers
// (table, notes, CSV, chart) call. Pure.
#pragma once

#include <cstdint>
#include <string>

#include "real/real.h"
#include "textio/status.h"
#include "tools/expreport/exact.h"
#include "tools/expreport/options.h"
#include "tools/expreport/totals.h"

namespace expreport {

// The expected mean per case of a measure for size n, of cases of n
// uniform draws from A..B (k = B - A + 1 values), where it has a closed
// form: subrounds for A >= 1 (the expected number of distinct values),
// pairscan always. False where there is none.
bool ExpectedMean(Measure measure, const Uniform& uniform, int n, exact::Fraction* mean);

// One measure of one size.
struct Cell {
  real::Real figure;             // what the program prints: its total / 100
  bool wrapped = false;          // the printed total is not the exact total
  int64_t exactTotal = 0;        // the exact total (integer measures only)
  uint64_t firstOutside = 0;     // the case at which the exact total left 16 bits; 0: never
  int64_t halves = 0;            // the counts added exactly, in halves (pairhalf counts halves)
  uint64_t quarters = 0;         // the squares of the counts in halves added, in quarters
  bool hasExpected = false;      // with --uniform, where there is a closed form
  exact::Fraction expected;      // the expected mean per case
  bool expectedOutside = false;  // ...lies outside the 95 % interval of the mean
};

struct Row {
  int size = 0;
  bool read = false;  // false: the file could not be opened or read

  // A size that could not be read: what the programs stop with there.
  int code = 0;         // the run-time error code, also their exit code
  std::string report;   // their report line, without its CR LF
  bool atOpen = true;   // the open failed (else a read, after `cases` cases)
  std::string refusal;  // what the user sees of the name when it is more than the
                        // code says ("a folder, not a file"); "" otherwise

  // A file that is no regular file (a FIFO, a device), read as it came:
  // what it is; "" for a regular file.
  std::string notRegular;

  uint64_t cases = 0;
  Cell cell[kMeasureCount];
  DataNotes notes;
};

// The row of a size read to its end.
Row MakeRow(int size, const SizeTotals& totals, const Uniform& uniform);

// The row of a size whose file could not be opened (atOpen) or read, with
// the failure's code and the report the programs give for it.
Row FailedRow(int size, int code, textio::Location where, bool atOpen, uint64_t casesRead);

// The texts of a row's numbers, four decimals but the figure's two (as
// the program prints it, without its padding). The mean is "" without
// cases, the standard deviation and the half-width of the 95 % interval
// "" below 2 cases, the expected mean "" where there is none. Every one
// is rounded exactly, halves away from zero.
std::string FigureText(const Cell& cell);
std::string MeanText(const Row& row, Measure m);
std::string SdText(const Row& row, Measure m);
std::string HalfWidthText(const Row& row, Measure m);
std::string ExpectedText(const Cell& cell);

}  // namespace expreport
