// expreport's pure part (see report.h). The figures come from the programs'
// own code: the measures of experiment/, the driver's quotient AverageOf and
// the fixed form FixedText that WriteFixed pads. The means and the notes
// work on exact integer totals, which never wrap.
#include "tools/expreport/report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "experiment/driver.h"
#include "textio/convert.h"
#include "textio/stop.h"
#include "tools/common/arguments.h"

namespace expreport {

const char* const kMeasureNames[kMeasureCount] = {"subrounds", "pairhalf", "pairdiv", "pairscan"};

const char kUsage[] =
    "usage: expreport [DIR] [--csv FILE] [--svg FILE] [--uniform A..B]\n"
    "Reads the test sets t.6, t.8, ..., t.24 of DIR (default: the current\n"
    "directory) once each, as subrounds, pairhalf, pairdiv and pairscan read\n"
    "them, and prints one table: per size the number of cases, the four figures\n"
    "exactly as the programs print them (total / 100), and the true mean per case\n"
    "of each measure. A figure whose 16-bit total wrapped around is marked.\n"
    "  --csv FILE      the same rows as comma-separated values\n"
    "  --svg FILE      a chart of the means against n, drawn by gnuplot\n"
    "  --uniform A..B  the sets are uniform draws from A..B (gentests --min A\n"
    "                  --max B): adds the expected means of subrounds (A >= 1)\n"
    "                  and pairscan\n"
    "  --version       the version\n"
    "Nothing is written into DIR.\n"
    "Exit codes: 0 done, 1 a test file is missing or unreadable, 2 bad usage,\n"
    "3 an output could not be written, 4 gnuplot is missing (table and CSV\n"
    "written, no chart).\n";

const char kCsvHeader[] =
    "size,cases,subrounds,pairhalf,pairdiv,pairscan,"
    "subrounds_mean,pairhalf_mean,pairdiv_mean,pairscan_mean,"
    "subrounds_expected,pairscan_expected";

namespace {

// --- The command line ---

enum OptionId { kCsv, kSvg, kUniform, kHelp, kVersion };

constexpr tools::OptionSpec kOptionSpecs[] = {
    {"--csv", kCsv, true, false},         {"--svg", kSvg, true, false},
    {"--uniform", kUniform, true, false}, {"--help", kHelp, false, true},
    {"-h", kHelp, false, true},           {"--version", kVersion, false, true},
};

// A decimal integer with an optional sign, within the 16-bit range.
bool ParseBound(std::string_view text, int* value) {
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+');
  if (i == text.size() || text.size() - i > 6) return false;
  long v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = 10 * v + (text[k] - '0');
  }
  if (text[0] == '-') v = -v;
  if (v < kTotalLow || v > kTotalHigh) return false;
  *value = static_cast<int>(v);
  return true;
}

std::string ParseUniform(std::string_view value, Uniform& uniform) {
  const size_t dots = value.find("..");
  int low = 0;
  int high = 0;
  if (dots == std::string_view::npos || !ParseBound(value.substr(0, dots), &low) ||
      !ParseBound(value.substr(dots + 2), &high)) {
    return "--uniform needs A..B, two integers within -32768..32767, not '" + std::string(value) +
           "'";
  }
  if (low > high) return "--uniform " + std::string(value) + ": A is greater than B";
  uniform = Uniform{true, low, high};
  return "";
}

std::string ApplyOption(int id, std::string_view name, std::string_view value, void* context) {
  Options& options = *static_cast<Options*>(context);
  switch (id) {
    case kHelp: options.help = true; return "";
    case kVersion: options.version = true; return "";
    case kUniform: return ParseUniform(value, options.uniform);
    default: break;
  }
  if (value.empty()) return "option " + std::string(name) + " needs a file name";
  (id == kCsv ? options.csvPath : options.svgPath) = std::string(value);
  return "";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  ParsedArguments parsed;
  parsed.error = tools::WalkArguments(args, kOptionSpecs, std::size(kOptionSpecs),
                                      &parsed.options.dir, ApplyOption, &parsed.options);
  return parsed;
}

// --- Expected means ---

double ExpectedDistinct(int k, int n) { return k * (1.0 - std::pow(1.0 - 1.0 / k, n)); }

double ExpectedPairScan(int k, int n) { return n - n * (n - 1.0) / (2.0 * k); }

bool ExpectedMean(Measure measure, const Uniform& uniform, int n, double* mean) {
  if (!uniform.given) return false;
  const int k = uniform.high - uniform.low + 1;
  if (measure == kSubrounds && uniform.low >= 1) {
    *mean = ExpectedDistinct(k, n);
    return true;
  }
  if (measure == kPairscan) {
    *mean = ExpectedPairScan(k, n);
    return true;
  }
  return false;
}

// --- Totals ---

namespace {

void AddInteger(MeasureTotal& total, int16_t count, uint64_t caseNumber) {
  total.programTotal = experiment::Wrap16(total.programTotal + count);
  total.exactHalves += 2 * int64_t{count};
  const int64_t exact = total.exactHalves / 2;
  if (total.firstOutside == 0 && (exact < kTotalLow || exact > kTotalHigh)) {
    total.firstOutside = caseNumber;
  }
}

}  // namespace

void AddCase(SizeTotals& totals, const experiment::CaseArray& a, int n) {
  const uint64_t caseNumber = ++totals.cases;
  AddInteger(totals.measure[kSubrounds], experiment::CountRoundsOf(a, n), caseNumber);

  MeasureTotal& half = totals.measure[kPairhalf];
  const int halves = experiment::PairHalfHalves(a, n);
  half.realTotal.Add(halves);
  half.exactHalves += halves;

  AddInteger(totals.measure[kPairdiv], experiment::PairDivCount(a, n), caseNumber);
  AddInteger(totals.measure[kPairscan], experiment::PairScanCount(a, n), caseNumber);
}

// --- Rows ---

std::string DecimalText(int64_t num, int64_t den, int decimals) {
  __extension__ typedef __int128 i128;
  i128 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const bool negative = num < 0;
  const i128 magnitude = negative ? -i128{num} : i128{num};
  const i128 q = (2 * magnitude * scale + den) / (2 * i128{den});  // halves round up
  std::string digits;
  for (i128 v = q; v > 0 || digits.size() <= static_cast<size_t>(decimals); v /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  return (negative && q != 0 ? "-" : "") + digits;
}

namespace {

std::string FixedFour(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

}  // namespace

Row MakeRow(int size, const SizeTotals& totals, const Uniform& uniform) {
  Row row;
  row.size = size;
  row.read = true;
  row.cases = totals.cases;
  for (int m = 0; m < kMeasureCount; ++m) {
    const MeasureTotal& t = totals.measure[m];
    const bool isReal = m == kPairhalf;
    const real::Real programTotal =
        isReal ? t.realTotal.Total() : real::RealFromInteger(t.programTotal);
    row.figure[m] = std::string(textio::FixedText(experiment::AverageOf(programTotal), 2).view());
    if (!isReal) {
      row.exactTotal[m] = t.exactHalves / 2;
      row.wrapped[m] = row.exactTotal[m] != t.programTotal;
      row.firstOutside[m] = t.firstOutside;
    }
    if (totals.cases > 0) {
      row.mean[m] = DecimalText(t.exactHalves, 2 * static_cast<int64_t>(totals.cases), 4);
    }
    double expected = 0;
    if (ExpectedMean(static_cast<Measure>(m), uniform, size, &expected)) {
      row.expected[m] = FixedFour(expected);
    }
  }
  return row;
}

Row FailedRow(int size, int code, textio::Location where, bool atOpen, uint64_t casesRead) {
  Row row;
  row.size = size;
  row.code = code;
  const textio::ReportText report = textio::FormatReport(code, where);
  row.report.assign(report.bytes, report.length - 2);  // without CR LF
  row.atOpen = atOpen;
  row.cases = casesRead;
  return row;
}

// --- The table ---

namespace {

const char kMark[] = "\xE2\x80\xA0";      // † after a wrapped figure
const char kBar[] = "\xE2\x94\x82";       // │ between column groups
const char kRule[] = "\xE2\x94\x80";      // ─
const char kCross[] = "\xE2\x94\xBC";     // ┼
const char kMinus[] = "\xE2\x88\x92";     // − in the notes
const char kEllipsis[] = "\xE2\x80\xA6";  // …

// Characters, not bytes: UTF-8 continuation bytes take no column.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

std::string PadLeft(const std::string& text, size_t width) {
  const size_t w = DisplayWidth(text);
  return std::string(w < width ? width - w : 0, ' ') + text;
}

std::string PadRight(const std::string& text, size_t width) {
  const size_t w = DisplayWidth(text);
  return text + std::string(w < width ? width - w : 0, ' ');
}

std::string Repeat(const char* piece, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += piece;
  return s;
}

std::string Signed(int64_t v) {
  return (v < 0 ? std::string(kMinus) : std::string()) + std::to_string(v < 0 ? -v : v);
}

// What a failed open or read means, by its run-time code.
std::string FailureText(const Row& row) {
  const std::string name = "t." + std::to_string(row.size);
  if (!row.atOpen) {
    return name + " cannot be read after " + std::to_string(row.cases) + " cases";
  }
  switch (row.code) {
    case 2: return name + " not found";
    case 3: return name + ": path not found";
    case 4: return name + ": too many open files";
    case 5: return name + ": access denied";
    default: return name + " cannot be opened";
  }
}

// The cells of one table line: size, cases, then the column groups.
struct Line {
  std::vector<std::string> cells;
};

struct Layout {
  int groups;  // 2, or 3 with the expected means
  std::vector<size_t> widths;
};

constexpr int kLeadColumns = 2;  // size, cases

Line HeaderLine(int groups) {
  Line line;
  line.cells = {"size", "cases"};
  for (int g = 0; g < groups; ++g) {
    for (const char* name : kMeasureNames)
      line.cells.push_back(g == 0 ? std::string(name) + " " : name);
  }
  return line;
}

Line RowLine(const Row& row, int groups) {
  Line line;
  line.cells = {std::to_string(row.size), std::to_string(row.cases)};
  for (int m = 0; m < kMeasureCount; ++m)
    line.cells.push_back(row.figure[m] + (row.wrapped[m] ? kMark : " "));
  for (int m = 0; m < kMeasureCount; ++m) line.cells.push_back(row.mean[m]);
  if (groups == 3) {
    for (int m = 0; m < kMeasureCount; ++m) line.cells.push_back(row.expected[m]);
  }
  return line;
}

std::string Render(const Line& line, const Layout& layout) {
  std::string out;
  for (size_t c = 0; c < line.cells.size(); ++c) {
    if (c >= kLeadColumns && (c - kLeadColumns) % kMeasureCount == 0) {
      out += "  " + std::string(kBar) + " ";
    } else if (c > 0) {
      out += "  ";
    }
    out += PadLeft(line.cells[c], layout.widths[c]);
  }
  return out + "\n";
}

// The group titles, each above the first column of its group.
std::string GroupTitles(const Layout& layout, const Uniform& uniform) {
  std::string titles[3] = {"printed (total / 100)", "mean per case",
                           "expected mean (uniform " + std::to_string(uniform.low) + ".." +
                               std::to_string(uniform.high) + ")"};
  std::string out = std::string(layout.widths[0] + 2 + layout.widths[1], ' ');
  for (int g = 0; g < layout.groups; ++g) {
    size_t span = 2 * (kMeasureCount - 1);  // the gaps between the group's columns
    for (int m = 0; m < kMeasureCount; ++m)
      span += layout.widths[kLeadColumns + g * kMeasureCount + m];
    out += "  " + std::string(kBar) + " " + PadRight(titles[g], span);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

std::string RuleLine(const Layout& layout) {
  std::string out;
  for (size_t c = 0; c < layout.widths.size(); ++c) {
    const bool groupStart = c >= kLeadColumns && (c - kLeadColumns) % kMeasureCount == 0;
    if (groupStart) {
      out += Repeat(kRule, 2) + kCross + kRule;
    } else if (c > 0) {
      out += Repeat(kRule, 2);
    }
    out += Repeat(kRule, layout.widths[c]);
  }
  return out + "\n";
}

std::string WrapNotes(const std::vector<Row>& rows) {
  std::string notes;
  for (const Row& row : rows) {
    bool told[kMeasureCount] = {};
    for (int m = 0; m < kMeasureCount; ++m) {
      if (!row.read || !row.wrapped[m] || told[m]) continue;
      // One line for the measures whose totals ran alike.
      std::string names = kMeasureNames[m];
      for (int other = m + 1; other < kMeasureCount; ++other) {
        if (row.wrapped[other] && row.exactTotal[other] == row.exactTotal[m] &&
            row.firstOutside[other] == row.firstOutside[m]) {
          names += std::string(", ") + kMeasureNames[other];
          told[other] = true;
        }
      }
      const int64_t printed = experiment::Wrap16(static_cast<int32_t>(row.exactTotal[m]));
      notes += "  size " + std::to_string(row.size) + ", " + names +
               ": the total leaves the range at case " + std::to_string(row.firstOutside[m]) +
               " of " + std::to_string(row.cases) + "; true total " + Signed(row.exactTotal[m]) +
               ", printed as " + Signed(printed) + " / 100\n";
    }
  }
  if (notes.empty()) return "";
  return std::string(kMark) +
         " wrapped: the program adds the counts into a 16-bit total, which wraps around "
         "(modulo 65536) without a message once it leaves " +
         kMinus +
         "32768..32767, so the "
         "figure shows the wrapped total / 100:\n" +
         notes;
}

std::string FailureNotes(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].read) continue;
    std::string note = "The programs stop at size " + std::to_string(rows[i].size) +
                       " with that report and exit code " + std::to_string(rows[i].code) +
                       ", after the lines of the sizes before it";
    if (i + 1 < rows.size()) note += "; the rows after it show what those files hold";
    return note + ".\n";
  }
  return "";
}

std::string UniformNote(const Uniform& uniform) {
  const std::string k = std::to_string(uniform.high - uniform.low + 1);
  std::string note = "expected: uniform draws from " + std::to_string(uniform.low) + ".." +
                     std::to_string(uniform.high) + ", k = " + k + "; ";
  if (uniform.low >= 1) {
    note += "subrounds k(1 " + std::string(kMinus) + " (1 " + kMinus +
            " 1/k)^n), the expected number of distinct values; ";
  } else {
    note += "subrounds none (the values include 0 or negatives); ";
  }
  note += "pairscan n " + std::string(kMinus) + " n(n " + kMinus +
          " 1)/(2k); pairhalf and pairdiv have no closed form.\n";
  return note;
}

}  // namespace

std::string FormatTable(const std::vector<Row>& rows, const Uniform& uniform,
                        const std::string& folder) {
  Layout layout;
  layout.groups = uniform.given ? 3 : 2;
  std::vector<Line> lines = {HeaderLine(layout.groups)};
  for (const Row& row : rows) {
    if (row.read) lines.push_back(RowLine(row, layout.groups));
  }
  layout.widths.assign(lines[0].cells.size(), 0);
  for (const Line& line : lines) {
    for (size_t c = 0; c < line.cells.size(); ++c) {
      layout.widths[c] = std::max(layout.widths[c], DisplayWidth(line.cells[c]));
    }
  }
  std::string out = "expreport: t.6 " + std::string(kEllipsis) + " t.24 in " + folder + "\n\n";
  out += GroupTitles(layout, uniform) + Render(lines[0], layout) + RuleLine(layout);
  size_t next = 1;
  for (const Row& row : rows) {
    if (row.read) {
      out += Render(lines[next++], layout);
    } else {
      out += PadLeft(std::to_string(row.size), layout.widths[0]) + "  " + FailureText(row) +
             ": the programs stop here with " + row.report + "\n";
    }
  }
  out +=
      "\nprinted: what subrounds, pairhalf, pairdiv and pairscan print, the total / 100 "
      "whatever the number of cases; mean: the exact total / the number of cases.\n";
  if (uniform.given) out += UniformNote(uniform);
  out += WrapNotes(rows) + FailureNotes(rows);
  return out;
}

// --- CSV ---

std::string FormatCsv(const std::vector<Row>& rows) {
  std::string out = std::string(kCsvHeader) + "\n";
  for (const Row& row : rows) {
    out += std::to_string(row.size) + ",";
    if (row.read) out += std::to_string(row.cases);
    for (int m = 0; m < kMeasureCount; ++m) out += "," + row.figure[m];
    for (int m = 0; m < kMeasureCount; ++m) out += "," + row.mean[m];
    out += "," + row.expected[kSubrounds] + "," + row.expected[kPairscan] + "\n";
  }
  return out;
}

// --- The gnuplot script ---

namespace {

const char* const kColours[kMeasureCount] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};

std::string DataField(const std::string& value) { return value.empty() ? "NaN" : value; }

}  // namespace

bool GnuplotScript(const std::vector<Row>& rows, std::string* script) {
  std::string data;
  bool anyExpected[kMeasureCount] = {};
  for (const Row& row : rows) {
    if (!row.read || row.cases == 0) continue;
    data += std::to_string(row.size);
    for (const std::string& mean : row.mean) data += " " + DataField(mean);
    data +=
        " " + DataField(row.expected[kSubrounds]) + " " + DataField(row.expected[kPairscan]) + "\n";
    for (int m = 0; m < kMeasureCount; ++m) anyExpected[m] |= !row.expected[m].empty();
  }
  if (data.empty()) return false;

  std::string s =
      "set terminal svg size 800,520 font 'sans,12' background rgb 'white'\n"
      "set encoding utf8\n"
      "set title 'Mean count per case'\n"
      "set xlabel 'n (case size)'\n"
      "set ylabel 'mean per case'\n"
      "set xrange [5:25]\n"
      "set xtics 6,2,24\n"
      "set grid\n"
      "set key left top\n"
      "$means << EOD\n"
      "# n subrounds pairhalf pairdiv pairscan subrounds_expected pairscan_expected\n" +
      data + "EOD\n";
  std::string plot;
  for (int m = 0; m < kMeasureCount; ++m) {
    plot += std::string(plot.empty() ? "plot " : ", \\\n     ") +
            "$means using 1:" + std::to_string(2 + m) +
            " with linespoints pt 7 ps 0.6 lw 2 lc rgb '" + kColours[m] + "' title '" +
            kMeasureNames[m] + "'";
  }
  for (int m : {kSubrounds, kPairscan}) {
    if (!anyExpected[m]) continue;
    plot += ", \\\n     $means using 1:" + std::to_string(m == kSubrounds ? 6 : 7) +
            " with lines dt 2 lw 1.5 lc rgb '" + kColours[m] + "' title '" + kMeasureNames[m] +
            ", expected'";
  }
  *script = s + plot + "\n";
  return true;
}

}  // namespace expreport
