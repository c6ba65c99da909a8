// The notes under the table (see notes.h).
#include "tools/expreport/notes.h"

#include "textio/convert.h"
#include "tools/expreport/text.h"

namespace expreport {

namespace {

const char kMark[] = "\xE2\x80\xA0";  // † after a wrapped figure

std::vector<std::string> DataNoteTexts(const Row& row, const Uniform& uniform) {
  const DataNotes& d = row.notes;
  const std::string file = experiment::TestFileNameOf(row.size).text + std::string(": ");
  std::vector<std::string> out;
  if (d.loneLf > 0) {
    out.push_back(file + Plural(d.loneLf, "line feed", "line feeds") +
                  (d.loneLf == 1 ? " without a CR before it" : " without a CR before them") +
                  " (LF line ends); the programs end a line only at CR, so they read " +
                  Plural(d.lines, "line", "lines") + ", " + Plural(row.cases, "case", "cases") +
                  ".");
  }
  if (d.fillZeros > 0) {
    out.push_back(file + "the last case has " + Plural(d.lastCaseLines, "line", "lines") + " of " +
                  std::to_string(row.size) + "; the programs fill it with " +
                  Plural(d.fillZeros, "zero", "zeros") + ".");
  }
  if (d.notInteger.count > 0) {
    out.push_back(file + Plural(d.notInteger.count, "line is", "lines are") +
                  " not an integer and read as 0, the first line " +
                  std::to_string(d.notInteger.where) + ": " + QuotedText(d.notInteger.sample, 20) +
                  ".");
  }
  if (d.outside16.count > 0) {
    out.push_back(file + Plural(d.outside16.count, "value lies", "values lie") +
                  " outside -32768..32767 and the programs keep the low 16 bits, the first "
                  "line " +
                  std::to_string(d.outside16.where) + ": " + std::to_string(d.outside16.sample) +
                  " read as " + std::to_string(textio::Wrap16(d.outside16.sample)) + ".");
  }
  if (d.longFields.count > 0) {
    out.push_back(file + Plural(d.longFields.count, "line is", "lines are") +
                  " longer than 10 characters and cut at 10, the first line " +
                  std::to_string(d.longFields.where) + ": " + QuotedText(d.longFields.sample, 20) +
                  ".");
  }
  if (d.afterCtrlZ > 0) {
    out.push_back(file + "a Ctrl-Z at byte " + std::to_string(d.ctrlZOffset) +
                  " ends the data; the " + Plural(d.afterCtrlZ, "byte", "bytes") +
                  " after it are not read.");
  }
  if (d.outsideUniform.count > 0) {
    out.push_back(file + Plural(d.outsideUniform.count, "value lies", "values lie") + " outside " +
                  std::to_string(uniform.low) + ".." + std::to_string(uniform.high) +
                  " of --uniform, the first in case " + std::to_string(d.outsideUniform.where) +
                  ": " + std::to_string(d.outsideUniform.sample) +
                  "; so no expected mean for size " + std::to_string(row.size) + ".");
  }
  return out;
}

}  // namespace

// The one form of the label of a size that could not be read.
std::string FailureText(const Row& row) {
  std::string reason;
  if (!row.atOpen) {
    reason = "a read fails after " + Plural(row.cases, "case", "cases");
  } else {
    switch (row.code) {
      case textio::kCodeFileNotFound: reason = "not found"; break;
      case textio::kCodePathNotFound: reason = "path not found"; break;
      case textio::kCodeTooManyFiles: reason = "too many open files"; break;
      case textio::kCodeAccessDenied: reason = "access denied"; break;
      default: reason = "cannot be opened"; break;
    }
  }
  return experiment::TestFileNameOf(row.size).text + (": " + reason) + "; " + row.report;
}

// A block of the table: a title, a header over groups of columns, rows of

std::string WrapNotes(const std::vector<Row>& rows) {
  std::string notes;
  for (const Row& row : rows) {
    bool told[kMeasureCount] = {};
    for (int m = 0; m < kMeasureCount; ++m) {
      const Cell& cell = row.cell[m];
      if (!row.read || !cell.wrapped || told[m]) continue;
      // One line for the measures whose totals ran alike.
      std::string names = kMeasureNames[m];
      for (int other = m + 1; other < kMeasureCount; ++other) {
        const Cell& o = row.cell[other];
        if (o.wrapped && o.exactTotal == cell.exactTotal && o.firstOutside == cell.firstOutside) {
          names += std::string(", ") + kMeasureNames[other];
          told[other] = true;
        }
      }
      const int64_t printed = experiment::Wrap16(static_cast<int32_t>(cell.exactTotal));
      notes += Wrapped("size " + std::to_string(row.size) + ", " + names +
                           ": the total leaves the range at case " +
                           std::to_string(cell.firstOutside) + " of " + std::to_string(row.cases) +
                           "; true total " + std::to_string(cell.exactTotal) + ", printed as " +
                           std::to_string(printed) + " / 100",
                       2, 4);
    }
  }
  if (notes.empty()) return "";
  return Wrapped(std::string(kMark) +
                     " wrapped: the program adds the counts into a 16-bit total, which wraps "
                     "around (modulo 65536) without a message once it leaves -32768..32767, so "
                     "the figure shows the wrapped total / 100:",
                 0, 2) +
         notes;
}

std::string FailureNotes(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].read) continue;
    std::string note = "The programs stop at size " + std::to_string(rows[i].size) +
                       " with that report and exit code " + std::to_string(rows[i].code) +
                       ", after the lines of the sizes before it";
    if (i + 1 < rows.size()) note += "; the rows after it show what those files hold";
    return Wrapped(note + ".", 0, 2);
  }
  return "";
}

std::string UniformNote(const Uniform& uniform) {
  const std::string k = std::to_string(uniform.high - uniform.low + 1);
  std::string note = "expected: uniform draws from " + std::to_string(uniform.low) + ".." +
                     std::to_string(uniform.high) + ", k = " + k + "; ";
  if (uniform.low >= 1) {
    note += "subrounds k(1 - (1 - 1/k)^n), the expected number of distinct values; ";
  } else {
    note += "subrounds none (the values include 0 or negatives); ";
  }
  note += "pairscan n - n(n - 1)/(2k); pairhalf and pairdiv have no closed form.";
  return Wrapped(note, 0, 2);
}

std::string FormatDataNotes(const std::vector<Row>& rows, const Uniform& uniform) {
  std::string notes;
  for (const Row& row : rows) {
    if (!row.read) continue;
    for (const std::string& note : DataNoteTexts(row, uniform)) notes += Wrapped(note, 2, 4);
  }
  if (notes.empty()) return "";
  return "What the programs will misread in these files:\n" + notes;
}

}  // namespace expreport
