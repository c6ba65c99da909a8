// The table for standard output (see table.h).
#include "tools/expreport/table.h"

#include <algorithm>

#include "experiment/test_files.h"
#include "tools/expreport/notes.h"
#include "tools/expreport/text.h"

namespace expreport {
namespace {

const char kMark[] = "\xE2\x80\xA0";      // † after a wrapped figure
const char kEllipsis[] = "\xE2\x80\xA6";  // …
const char kPlusMinus[] = "\xC2\xB1";     // ±

// One table for Render: a title, a header line and rows, where a header may span several columns.
// The entries of columns add up to the cell count of a full row; a row with any other count is
// taken as a size followed by a message.
struct Block {
  std::string title;
  std::vector<std::string> headers;  // one per group
  std::vector<int> columns;          // the columns of each group
  std::vector<std::vector<std::string>> rows;
};

// A line of cells without the blanks at its end.
std::string LineOf(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // An unmarked figure ends in a blank that stands in for the mark, so the last column would
  // otherwise leave blanks at the line's end.
  return text + "\n";
}

// Works in two passes: the first fixes the column and group widths over all full rows, the second
// writes the lines with them. Widths are taken with DisplayWidth, not size(), because marks such
// as † take three bytes in UTF-8.
std::string Render(const Block& block) {
  size_t count = 0;
  for (int c : block.columns) count += static_cast<size_t>(c);
  std::vector<size_t> widths(count, 0);
  for (const auto& cells : block.rows) {
    // Message rows stay out of the widths, or a long failure text would stretch the second column.
    if (cells.size() != count) continue;
    for (size_t c = 0; c < count; ++c) widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
  }
  // A group's header may widen its first column.
  std::vector<size_t> groupWidth;
  size_t column = 0;
  for (size_t g = 0; g < block.columns.size(); ++g) {
    size_t w = 0;
    // One blank goes between the columns of a group: widths 6 and 7 make a group of 14. The row
    // loop below must use the same spacing, or headers and cells drift apart.
    for (int c = 0; c < block.columns[g]; ++c) w += widths[column + c] + (c > 0);
    const size_t header = DisplayWidth(block.headers[g]);
    // With a group of 14 and a header of 16, the first column grows by 2, so the cells still end
    // where the header ends.
    if (header > w) {
      widths[column] += header - w;
      w = header;
    }
    groupWidth.push_back(w);
    column += static_cast<size_t>(block.columns[g]);
  }
  std::string out = block.title + "\n";
  std::string line;
  for (size_t g = 0; g < block.headers.size(); ++g) {
    line += (g > 0 ? "  " : "") + PadLeft(block.headers[g], groupWidth[g]);
  }
  out += LineOf(line);
  for (const auto& cells : block.rows) {
    if (cells.size() != count) {
      // Reads two cells unchecked, so a message row must hold at least a size and a text.
      out += LineOf(PadLeft(cells[0], widths[0]) + "  " + cells[1]);
      continue;
    }
    line.clear();
    column = 0;
    for (size_t g = 0; g < block.columns.size(); ++g) {
      for (int c = 0; c < block.columns[g]; ++c, ++column) {
        // Nothing before the first cell, two blanks before a new group, one within a group; column
        // runs on across the groups.
        line += (column == 0 ? "" : c == 0 ? "  " : " ") + PadLeft(cells[column], widths[column]);
      }
    }
    out += LineOf(line);
  }
  return out;
}

Block PrintedBlock(const std::vector<Row>& rows) {
  Block block{"printed by the programs (total / 100; " + std::string(kMark) +
                  ": the 16-bit total wrapped around)",
              {"size", "cases"},
              {1, 1},
              {}};
  for (const char* name : kMeasureNames) {
    // The blank at the end matches the mark's place in the cells, which keeps the name over the
    // digits.
    block.headers.push_back(std::string(name) + " ");
    block.columns.push_back(1);
  }
  for (const Row& row : rows) {
    if (!row.read) {
      block.rows.push_back({std::to_string(row.size), FailureText(row)});
      continue;
    }
    std::vector<std::string> cells = {std::to_string(row.size), std::to_string(row.cases)};
    for (int m = 0; m < kMeasureCount; ++m) {
      // An exact total of 70000 wraps to 4464 in 16 bits and shows as 44.64†. Pairhalf never gets
      // the mark, since MakeRow sets wrapped for the integer measures only.
      cells.push_back(FigureText(row.cell[m]) + (row.cell[m].wrapped ? kMark : " "));
    }
    block.rows.push_back(cells);
  }
  return block;
}

Block MeanBlock(const std::vector<Row>& rows) {
  Block block{"mean per case " + std::string(kPlusMinus) +
                  "half-width of its 95 % interval (1.96 sd / sqrt(cases))",
              {"size"},
              {1},
              {}};
  for (const char* name : kMeasureNames) {
    block.headers.push_back(name);
    block.columns.push_back(2);
  }
  for (const Row& row : rows) {
    // A failed row may have cases above 0, those read before the failure, but its cells were never
    // filled; hence the test of read as well.
    if (!row.read || row.cases == 0) {
      block.rows.push_back({std::to_string(row.size), row.read ? "no case" : "not read"});
      continue;
    }
    std::vector<std::string> cells = {std::to_string(row.size)};
    for (int m = 0; m < kMeasureCount; ++m) {
      const std::string half = HalfWidthText(row, Measure(m));
      cells.push_back(MeanText(row, Measure(m)));
      // With a single case there is a mean but no half-width; the empty cell is still pushed to
      // keep the row at its full count.
      cells.push_back(half.empty() ? "" : kPlusMinus + half);
    }
    block.rows.push_back(cells);
  }
  return block;
}

Block ExpectedBlock(const std::vector<Row>& rows, const Uniform& uniform) {
  Block block{"expected mean of uniform draws from " + std::to_string(uniform.low) + ".." +
                  std::to_string(uniform.high) + " (*: outside the 95 % interval)",
              {"size", "subrounds ", "pairscan "},
              {1, 1, 1},
              {}};
  for (const Row& row : rows) {
    std::vector<std::string> cells = {std::to_string(row.size)};
    // The order must match the headers above. A measure without a closed form leaves just a blank
    // cell.
    for (int m : {kSubrounds, kPairscan}) {
      cells.push_back(ExpectedText(row.cell[m]) + (row.cell[m].expectedOutside ? "*" : " "));
    }
    // Two cells instead of three turn the row into a message row. A size read without cases keeps
    // its expected means, which depend only on the size and the range.
    if (!row.read) cells = {std::to_string(row.size), "not read"};
    block.rows.push_back(cells);
  }
  return block;
}

}  // namespace

std::string FormatTable(const std::vector<Row>& rows, const Uniform& uniform,
                        const std::string& folder) {
  std::string out =
      "expreport: " + std::string(experiment::TestFileNameOf(experiment::kFirstSize).text) + " " +
      kEllipsis + " " + experiment::TestFileNameOf(experiment::kLastSize).text + " in " +
      ShownName(folder) + "\n\n";
  out += Render(PrintedBlock(rows)) + "\n" + Render(MeanBlock(rows)) + "\n";
  if (uniform.given) out += Render(ExpectedBlock(rows, uniform)) + "\n";
  // For example, 50 cases with a total of 600 are printed as 6.00, while their mean is 12.0000.
  out += Wrapped(
      "printed: what subrounds, pairhalf, pairdiv and pairscan print, the total / 100 whatever "
      "the number of cases; mean: the exact total / the number of cases.",
      0, 2);
  if (uniform.given) out += UniformNote(uniform);
  out += WrapNotes(rows) + FailureNotes(rows);
  const std::string data = FormatDataNotes(rows, uniform, folder);
  if (!data.empty()) out += "\n" + data;
  return out;
}

}  // namespace expreport
