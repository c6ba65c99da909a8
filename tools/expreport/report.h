// expreport, the pure part: the command line, the totals of one size
// accumulated case by case with the programs' own measures, the rows, the
// table, the CSV text, the expected means of uniform test sets and the
// gnuplot script. Nothing here touches the operating system: the library
// links only measures, textio_core and tool_arguments, which its
// CMakeLists.txt checks. main.cpp reads the files and runs gnuplot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/measures.h"
#include "experiment/test_files.h"
#include "experiment/totals.h"
#include "real/real.h"
#include "textio/status.h"

namespace expreport {

// The test files' sizes and names: experiment/test_files.h.
using experiment::kFirstSize;
using experiment::kLastSize;
using experiment::kSizeCount;
using experiment::kSizeStep;

// The four measures, in the order of the table, the CSV and the chart.
enum Measure { kSubrounds, kPairhalf, kPairdiv, kPairscan, kMeasureCount };
extern const char* const kMeasureNames[kMeasureCount];

// Exit codes of the program. When several apply: 3, then 1, then 5, then
// 6, then 4.
constexpr int kExitOk = 0;
constexpr int kExitDataFile = 1;   // a test file is missing or cannot be read
constexpr int kExitUsage = 2;      // bad command line
constexpr int kExitOutput = 3;     // the table, the CSV or the SVG could not be written
constexpr int kExitNoGnuplot = 4;  // --svg without gnuplot: no chart drawn
constexpr int kExitStrict = 5;     // --strict and a note on the data
constexpr int kExitNoCases = 6;    // --svg and no test set holds a case: no chart

// The exit code of two outcomes, by the order above.
int WorseExit(int a, int b);

// ---------------------------------------------------------------------------
// The command line: expreport [DIR] [--csv FILE] [--svg FILE] [--uniform A..B]
//                   [--strict] [--jobs N] [--help] [--version]
// An option's value is the next argument or follows "=" (--csv=out.csv);
// after "--" every argument is a DIR. An option given twice is an error.
struct Uniform {
  bool given = false;
  int low = 0;  // the range A..B, -32768 <= A <= B <= 32767
  int high = 0;
};

struct Options {
  std::string dir = ".";
  std::string csvPath;  // empty: no CSV; "-": the CSV on standard output, no table
  std::string svgPath;  // empty: no chart
  Uniform uniform;
  bool strict = false;   // a note on the data makes the exit code 5
  int jobs = 0;          // files measured at once; 0: one per processor available
  bool help = false;     // print kUsage, nothing else
  bool version = false;  // print the version, nothing else
};

struct ParsedArguments {
  Options options;
  std::string error;  // empty when the arguments are good; else one line, no prefix
};

// args without the program name. Stops at --help and --version.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

extern const char kUsage[];

// ---------------------------------------------------------------------------
// Expected means per case of a case of n uniform draws from k values.

// The expected number of distinct values, k (1 - (1 - 1/k)^n): what
// subrounds counts when every value is positive.
double ExpectedDistinct(int k, int n);

// n minus the expected number of equal pairs, n - n (n - 1) / (2k).
double ExpectedPairScan(int k, int n);

// The expected mean of a measure for size n, where it has a closed form:
// subrounds for A >= 1, pairscan always. False where there is none.
bool ExpectedMean(Measure measure, const Uniform& uniform, int n, double* mean);

// ---------------------------------------------------------------------------
// The totals of one size, one case at a time or a batch at a time.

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

// What the programs' reading does to the data of one file, counted while
// it is read (see reader.h). A first* field is 0 when its count is 0.
struct DataNotes {
  uint64_t lines = 0;     // the lines as the programs count them (a line ends at CR)
  uint64_t loneLf = 0;    // line feeds without a CR right before them
  int lastCaseLines = 0;  // the lines of a short last case; 0: the last case is whole
  int fillZeros = 0;      // the zeros that fill it

  uint64_t notInteger = 0;  // lines whose field is no integer (read as 0)
  uint64_t notIntegerLine = 0;
  std::string notIntegerText;  // the start of that line, as read

  uint64_t outside16 = 0;  // values outside -32768..32767, kept as their low 16 bits
  uint64_t outside16Line = 0;
  int32_t outside16Value = 0;

  uint64_t longFields = 0;  // lines longer than the field of 10 characters
  uint64_t longFieldLine = 0;
  std::string longFieldText;  // the start of that line

  bool ctrlZ = false;        // a Ctrl-Z ended the data
  uint64_t ctrlZOffset = 0;  // its byte offset, from 0
  uint64_t afterCtrlZ = 0;   // the bytes behind it, never read

  uint64_t outsideUniform = 0;  // elements of the cases outside --uniform A..B
  uint64_t outsideUniformCase = 0;
  int16_t outsideUniformValue = 0;

  // True when any of the counts above is a note (a Ctrl-Z as the last byte
  // is none: nothing is lost behind it).
  bool Any() const;
};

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

// ---------------------------------------------------------------------------
// One row of the report: a size read to its end, or one that the programs
// would stop at.

struct Row {
  int size = 0;
  bool read = false;  // false: the file could not be opened or read

  // A size that could not be read: what the programs stop with there.
  int code = 0;        // the run-time error code, also their exit code
  std::string report;  // their report line, without its CR LF
  bool atOpen = true;  // the open failed (else a read, after casesRead cases)

  uint64_t cases = 0;
  std::string figure[kMeasureCount];  // as the program prints it, without padding
  bool wrapped[kMeasureCount] = {};   // the printed total is not the true total
  uint64_t firstOutside[kMeasureCount] = {};
  int64_t exactTotal[kMeasureCount] = {};    // integer measures only
  std::string mean[kMeasureCount];           // four decimals; empty without cases
  std::string sd[kMeasureCount];             // four decimals; empty below 2 cases
  std::string half[kMeasureCount];           // the half-width of the 95 % interval, likewise
  std::string expected[kMeasureCount];       // four decimals; empty where none
  bool expectedOutside[kMeasureCount] = {};  // the expected mean lies outside the interval
  DataNotes notes;
};

// The row of a size read to its end.
Row MakeRow(int size, const SizeTotals& totals, const Uniform& uniform);

// The row of a size whose file could not be opened (atOpen) or read, with
// the failure's code and the report the programs give for it.
Row FailedRow(int size, int code, textio::Location where, bool atOpen, uint64_t casesRead);

// The exact quotient num / den (den > 0) with `decimals` decimals, rounded
// half away from zero: "-0.5000" never becomes "-0.0000" unless it is 0.
std::string DecimalText(int64_t num, int64_t den, int decimals);

// The table for standard output (UTF-8, columns aligned, at most 80
// columns, notes under it). `folder` names the folder in its title.
std::string FormatTable(const std::vector<Row>& rows, const Uniform& uniform,
                        const std::string& folder);

// The notes on the data of every row, one per kind and file, lines of at
// most 80 columns; "" when there is none. Part of the table; on their own
// for standard error when the CSV takes standard output.
std::string FormatDataNotes(const std::vector<Row>& rows, const Uniform& uniform);

// A byte string as printable ASCII between double quotes: \\ and \" for
// the backslash and the quote, \r \n \t, \xHH for the other bytes
// outside 32..126; cut with "..." after `limit` bytes of the input.
std::string QuotedText(const std::string& bytes, size_t limit);

// The CSV text: the header line, then one line per row; a size that could
// not be read has its size and empty fields.
extern const char kCsvHeader[];
std::string FormatCsv(const std::vector<Row>& rows);

// The gnuplot script that draws the chart as SVG on gnuplot's standard
// output: the four means against n with their 95 % intervals as error
// bars, the expected means dashed, the folder's name (as QuotedText) and
// the cases in the title. No line crosses a size without cases. False (and
// no script) when no row has a mean to draw.
bool GnuplotScript(const std::vector<Row>& rows, const std::string& folder, std::string* script);

// The sample standard deviation sqrt(S / (N (N - 1))) and the half-width
// 1.96 sqrt(S / (N^2 (N - 1))) of the 95 % interval of the mean, where
// S = N sumSq - sum^2 >= 0 over N >= 2 counts (sum, sumSq in the counts'
// unit over `scale`^2: pairhalf counts halves), each rounded to `decimals`
// decimals exactly, halves up.
std::string SdText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals);
std::string HalfWidthText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals);

}  // namespace expreport
