// What the programs will misread in the test files, as causes: each
// finding names its cause in plain words (a UTF-8 byte-order mark, a header
// line, LF line ends, ...), with what a consequence of it would show folded
// under it, and the kind of standard command that mends it. Pure.
#pragma once

#include <string>
#include <vector>

#include "tools/expreport/options.h"
#include "tools/expreport/rows.h"

namespace expreport {

// The command that mends a cause, writing a new file (none: no command
// can tell what was meant).
enum class Fix {
  kNone,
  kLineEnds,       // one CR before every LF
  kByteOrderMark,  // the mark off the first line
  kHeaderLine,     // the first line off
  kUtf16,          // to ASCII, then the line ends
  kUtf32,
  kEmptyLines,    // the empty lines off
  kBlanks,        // the blanks and tabs around each number off
  kUnicodeMinus,  // "-" for a Unicode minus or dash
  kCtrlZ,         // the Ctrl-Z bytes off
};

struct Finding {
  int size = 0;      // the file t.<size>
  std::string text;  // one sentence, without the file's name
  Fix fix = Fix::kNone;
};

// The findings of every row read, in the order of the sizes and, per file,
// of the causes; none on the bundled examples and on gentests' sets.
// Wrapped totals are none (gentests warns of them itself).
std::vector<Finding> FindingsOf(const std::vector<Row>& rows, const Uniform& uniform);

// The command for the files t.<size> of `sizes` in `dir`, every name
// quoted for the shell; "" for Fix::kNone.
std::string FixCommand(Fix fix, const std::string& dir, const std::vector<int>& sizes);

}  // namespace expreport
