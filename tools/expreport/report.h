// expreport, the pure part: the command line, the totals of one size
// accumulated case by case with the programs' own measures, the rows, the
// table, the CSV text, the expected means of uniform test sets and the
// gnuplot script. Nothing here touches the operating system; main.cpp reads
// the files and runs gnuplot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/driver.h"
#include "experiment/measures.h"
#include "real/real.h"
#include "textio/status.h"

namespace expreport {

constexpr int kFirstSize = 6;
constexpr int kLastSize = 24;
constexpr int kSizeStep = 2;

// The four measures, in the order of the table, the CSV and the chart.
enum Measure { kSubrounds, kPairhalf, kPairdiv, kPairscan, kMeasureCount };
extern const char* const kMeasureNames[kMeasureCount];

// Exit codes of the program. When several apply: 3, then 1, then 4.
constexpr int kExitOk = 0;
constexpr int kExitDataFile = 1;   // a test file is missing or cannot be read
constexpr int kExitUsage = 2;      // bad command line
constexpr int kExitOutput = 3;     // the table, the CSV or the SVG could not be written
constexpr int kExitNoGnuplot = 4;  // --svg without gnuplot: no chart drawn

// ---------------------------------------------------------------------------
// The command line: expreport [DIR] [--csv FILE] [--svg FILE] [--uniform A..B]
//                   [--help] [--version]
// An option's value is the next argument or follows "=" (--csv=out.csv);
// after "--" every argument is a DIR. Later options override earlier ones.
struct Uniform {
  bool given = false;
  int low = 0;  // the range A..B, -32768 <= A <= B <= 32767
  int high = 0;
};

struct Options {
  std::string dir = ".";
  std::string csvPath;  // empty: no CSV
  std::string svgPath;  // empty: no chart
  Uniform uniform;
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
// The totals of one size, one case at a time.

constexpr int32_t kTotalLow = -32768;  // the range of a 16-bit total
constexpr int32_t kTotalHigh = 32767;

struct MeasureTotal {
  int16_t programTotal = 0;           // the 16-bit wrap-around total of an integer measure
  experiment::HalvesTotal realTotal;  // the Real total of pairhalf, as the program adds it
  int64_t exactHalves = 0;            // the exact total, in halves (pairhalf counts halves)
  uint64_t firstOutside = 0;          // the case at which the exact total first left
                                      // kTotalLow..kTotalHigh, 0: never
};

struct SizeTotals {
  uint64_t cases = 0;
  MeasureTotal measure[kMeasureCount];
};

// Adds the four counts of one case (elements 1..n of a) as the four programs
// add them: CountRoundsOf, PairDivCount and PairScanCount to 16-bit totals,
// PairHalfHalves to pairhalf's total of halves.
void AddCase(SizeTotals& totals, const experiment::CaseArray& a, int n);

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
  bool wrapped[kMeasureCount] = {};   // the 16-bit total wrapped around
  uint64_t firstOutside[kMeasureCount] = {};
  int64_t exactTotal[kMeasureCount] = {};  // integer measures only
  std::string mean[kMeasureCount];         // four decimals; empty without cases
  std::string expected[kMeasureCount];     // four decimals; empty where none
};

// The row of a size read to its end.
Row MakeRow(int size, const SizeTotals& totals, const Uniform& uniform);

// The row of a size whose file could not be opened (atOpen) or read, with
// the failure's code and the report the programs give for it.
Row FailedRow(int size, int code, textio::Location where, bool atOpen, uint64_t casesRead);

// The exact quotient num / den (den > 0) with `decimals` decimals, rounded
// half away from zero: "-0.5000" never becomes "-0.0000" unless it is 0.
std::string DecimalText(int64_t num, int64_t den, int decimals);

// The table for standard output (UTF-8, columns aligned, notes under it).
// `folder` names the folder in its title.
std::string FormatTable(const std::vector<Row>& rows, const Uniform& uniform,
                        const std::string& folder);

// The CSV text: the header line, then one line per row; a size that could
// not be read has its size and empty fields.
extern const char kCsvHeader[];
std::string FormatCsv(const std::vector<Row>& rows);

// The gnuplot script that draws the chart as SVG on gnuplot's standard
// output: the four means against n, the expected means dashed. It holds
// no file name. False (and no script) when no row has a mean to draw.
bool GnuplotScript(const std::vector<Row>& rows, std::string* script);

}  // namespace expreport
