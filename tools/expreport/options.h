// expreport's command line: the options, their parsing, the usage, and
// the exit codes of the program. Pure.
#pragma once

#include <string>
#include <vector>

namespace expreport {

// Exit codes of the program. When several apply: 3, then 1, then 6, then
// 4, then 5 (a note on the data never hides another failure).
constexpr int kExitOk = 0;
constexpr int kExitDataFile = 1;   // a test file is missing or cannot be read
constexpr int kExitUsage = 2;      // bad command line
constexpr int kExitOutput = 3;     // the table, the CSV or the SVG could not be written
constexpr int kExitNoGnuplot = 4;  // --svg without gnuplot: no chart drawn
constexpr int kExitStrict = 5;     // --strict and a note on the data
constexpr int kExitNoCases = 6;    // --svg and no test set holds a case: no chart

// The exit code of two outcomes, by the order above.
int WorseExit(int a, int b);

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
  std::string svgPath;  // empty: no chart; "-": the chart on standard output, no table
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

}  // namespace expreport
