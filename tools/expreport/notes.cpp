// The notes under the table (see notes.h).
#include "tools/expreport/notes.h"

#include <algorithm>

#include "experiment/test_files.h"
#include "textio/convert.h"
#include "tools/expreport/causes.h"
#include "tools/expreport/text.h"

namespace expreport {

namespace {

const char kMark[] = "\xE2\x80\xA0";  // † after a wrapped figure

// "t.6", "t.6 and t.8", "t.6, t.8 and t.10", or every file.
std::string FileList(const std::vector<int>& sizes) {
  if (static_cast<int>(sizes.size()) == experiment::kSizeCount) {
    return std::string("every file (") + experiment::TestFileNameOf(experiment::kFirstSize).text +
           " to " + experiment::TestFileNameOf(experiment::kLastSize).text + ")";
  }
  std::string out;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0) out += i + 1 == sizes.size() ? " and " : ", ";
    out += experiment::TestFileNameOf(sizes[i]).text;
  }
  return out;
}

}  // namespace

// The one form of the label of a size that could not be read.
std::string FailureText(const Row& row) {
  std::string reason;
  if (!row.refusal.empty()) {
    reason = row.refusal;
  } else if (!row.atOpen) {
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
  // One row of a small table for each wrapped figure: the size, the
  // measures whose totals ran alike, the case at which the exact total left
  // the range, the exact total and the figure printed.
  std::vector<std::vector<std::string>> table = {
      {"size", "measures", "out at case", "true total", "printed"}};
  for (const Row& row : rows) {
    bool told[kMeasureCount] = {};
    for (int m = 0; m < kMeasureCount; ++m) {
      const Cell& cell = row.cell[m];
      if (!row.read || !cell.wrapped || told[m]) continue;
      std::string names = kMeasureNames[m];
      for (int other = m + 1; other < kMeasureCount; ++other) {
        const Cell& o = row.cell[other];
        if (o.wrapped && o.exactTotal == cell.exactTotal && o.firstOutside == cell.firstOutside) {
          names += std::string(", ") + kMeasureNames[other];
          told[other] = true;
        }
      }
      table.push_back({std::to_string(row.size), names,
                       std::to_string(cell.firstOutside) + " of " + std::to_string(row.cases),
                       std::to_string(cell.exactTotal), FigureText(cell)});
    }
  }
  if (table.size() == 1) return "";
  size_t width[5] = {};
  for (const auto& cells : table) {
    for (size_t c = 0; c < cells.size(); ++c) width[c] = std::max(width[c], DisplayWidth(cells[c]));
  }
  std::string out = Wrapped(std::string(kMark) +
                                " wrapped: the program adds the counts into a 16-bit total, which "
                                "wraps around (modulo 65536) without a message once it leaves "
                                "-32768..32767, so the figure shows the wrapped total / 100:",
                            0, 2);
  for (const auto& cells : table) {
    // The measures' names to the left, the numbers to the right.
    std::string line = "  " + PadLeft(cells[0], width[0]) + "  " + cells[1] +
                       std::string(width[1] - DisplayWidth(cells[1]), ' ');
    for (size_t c = 2; c < cells.size(); ++c) line += "  " + PadLeft(cells[c], width[c]);
    out += line + "\n";
  }
  return out;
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

std::string FormatDataNotes(const std::vector<Row>& rows, const Uniform& uniform,
                            const std::string& dir) {
  // A cause told alike for several files is told once, with their names.
  struct Group {
    std::string text;
    Fix fix;
    std::vector<int> sizes;
  };
  std::vector<Group> groups;
  for (const Finding& f : FindingsOf(rows, uniform)) {
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&](const Group& g) { return g.text == f.text && g.fix == f.fix; });
    if (same == groups.end()) {
      groups.push_back({f.text, f.fix, {f.size}});
    } else {
      same->sizes.push_back(f.size);
    }
  }
  if (groups.empty()) return "";
  std::string out = Wrapped(
      "What the programs will misread in these files (a fix writes FILE.fixed beside the file, "
      "which it leaves as it is):",
      0, 2);
  for (const Group& g : groups) {
    out += Wrapped(FileList(g.sizes) + ": " + g.text, 2, 4);
    const std::string command = FixCommand(g.fix, dir, g.sizes);
    if (!command.empty()) out += "    fix: " + command + "\n";
  }
  return out;
}

bool AnyDataNote(const std::vector<Row>& rows, const Uniform& uniform) {
  return !FindingsOf(rows, uniform).empty();
}

}  // namespace expreport
