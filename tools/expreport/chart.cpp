// The gnuplot script of the chart and the texts that name it (see chart.h).
#include "tools/expreport/chart.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "tools/expreport/text.h"

namespace expreport {

namespace {

// --- A name as the chart shows it ---

// One character of a shown name, or one escaped byte, and its columns.
struct Piece {
  std::string text;
  size_t columns;
};

const char kEllipsis[] = "\xE2\x80\xA6";  // …

// The code point of the UTF-8 sequence at text[at] and its length; 0 when
// no valid sequence (shortest form, no surrogate, at most U+10FFFF)
// starts there.
size_t Utf8At(const std::string& text, size_t at, uint32_t* code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length;
  uint32_t lowest;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, *code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, *code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, *code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    *code = *code << 6 | (next & 0x3F);
  }
  if (*code < lowest || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

// Characters that do something rather than show: C0, DEL, C1, the
// bidirectional controls (which would turn the name around), and the two
// code points that XML does not take.
bool IsControl(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFFFE || c == 0xFFFF;
}

// The columns of a character on a terminal or in a proportional font's
// rough measure: 0 for combining marks and zero-width characters, 2 for
// the wide East Asian characters and emoji, 1 for the rest.
size_t Columns(uint32_t c) {
  struct Range {
    uint32_t first, last;
  };
  static const Range kZero[] = {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                                {0x200B, 0x200D}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
                                {0xFE20, 0xFE2F}};
  static const Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  for (const Range& r : kZero) {
    if (c >= r.first && c <= r.last) return 0;
  }
  for (const Range& r : kWide) {
    if (c >= r.first && c <= r.last) return 2;
  }
  return 1;
}

void AddEscaped(unsigned char byte, std::vector<Piece>* pieces) {
  static const char kHex[] = "0123456789ABCDEF";
  pieces->push_back({std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15], 4});
}

// `bytes` as shown: its characters as they are, the others escaped.
std::vector<Piece> ShownPieces(const std::string& bytes) {
  std::vector<Piece> pieces;
  for (size_t at = 0; at < bytes.size();) {
    uint32_t code = 0;
    const size_t length = Utf8At(bytes, at, &code);
    if (length == 0) {
      AddEscaped(static_cast<unsigned char>(bytes[at++]), &pieces);
    } else if (IsControl(code)) {
      for (size_t i = 0; i < length; ++i) {
        AddEscaped(static_cast<unsigned char>(bytes[at++]), &pieces);
      }
    } else {
      pieces.push_back({bytes.substr(at, length), Columns(code)});
      at += length;
    }
  }
  return pieces;
}

std::string Joined(const std::vector<Piece>& pieces, size_t from) {
  std::string out;
  for (size_t i = from; i < pieces.size(); ++i) out += pieces[i].text;
  return out;
}

// A text inside a gnuplot string in single quotes, where only the quote
// means something (doubled, it stands for itself).
std::string GnuplotText(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out;
}

std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// --- The script ---

const char* const kColours[kMeasureCount] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};

// Each measure's marker: a filled circle, and open shapes of growing size
// around it, so that measures with equal means still show each marker.
const char* const kMarkers[kMeasureCount] = {"pt 7 ps 0.6", "pt 4 ps 0.9", "pt 8 ps 1.1",
                                             "pt 12 ps 1.3"};

// A bar is seen when its half is at least this part of the values' span:
// a few pixels beyond the markers at the chart's size.
constexpr double kSeenPart = 0.015;

std::string DataField(const std::string& value) { return value.empty() ? "NaN" : value; }

// The number of a data field; false for "".
bool Number(const std::string& text, double* value) {
  return !text.empty() &&
         std::from_chars(text.data(), text.data() + text.size(), *value).ec == std::errc();
}

// What a panel draws, for deciding whether its error bars can be seen.
struct Extent {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  double widestHalf = 0;

  void Add(const std::string& value, const std::string& half) {
    double v = 0, h = 0;
    if (!Number(value, &v)) return;
    if (!Number(half, &h)) h = 0;
    low = std::min(low, v - h);
    high = std::max(high, v + h);
    widestHalf = std::max(widestHalf, h);
  }
  bool BarsSeen() const { return widestHalf > 0 && widestHalf >= kSeenPart * (high - low); }
};

std::string BarsNote(const Extent& extent) {
  return extent.BarsSeen() ? " (bars: 95 % intervals)" : "";
}

std::string CasesText(const std::vector<Row>& rows) {
  uint64_t least = UINT64_MAX, most = 0;
  for (const Row& row : rows) {
    if (!row.read || row.cases == 0) continue;
    least = std::min(least, row.cases);
    most = std::max(most, row.cases);
  }
  if (least == most) return Plural(most, "case", "cases") + " per size";
  return std::to_string(least) + " to " + std::to_string(most) + " cases per size";
}

// A series' error bars and its line with markers. gnuplot blanks a small
// disc round each point of its bars, so all bars go first and the lines
// and markers over them.
std::string Style(int m) { return std::string(kMarkers[m]) + " lc rgb '" + kColours[m] + "'"; }
std::string BarsClause(int m, const std::string& x, const std::string& mean,
                       const std::string& half) {
  return "$means using " + x + ":" + mean + ":" + half + " with yerrorbars lw 1.5 " + Style(m) +
         " notitle";
}
std::string LineClause(int m, const std::string& x, const std::string& mean,
                       const std::string& title) {
  return "$means using " + x + ":" + mean + " with linespoints lw 2 " + Style(m) + " title '" +
         title + "'";
}

const char* const kNext = ", \\\n     ";

}  // namespace

std::string ChartFolderText(const std::string& folder) {
  const std::vector<Piece> pieces = ShownPieces(folder);
  size_t columns = 0;
  for (const Piece& p : pieces) columns += p.columns;
  if (columns <= kChartFolderColumns) return Joined(pieces, 0);
  // The longest end that fits behind the ellipsis...
  const size_t room = kChartFolderColumns - 1;
  size_t from = pieces.size(), taken = 0;
  while (from > 0 && taken + pieces[from - 1].columns <= room) taken += pieces[--from].columns;
  // ...from the first whole folder in it, if any...
  for (size_t i = from; i + 1 < pieces.size(); ++i) {
    if (pieces[i].text == "/" && pieces[i + 1].text != "/") {
      from = i;
      break;
    }
  }
  // ...and no combining mark on the ellipsis.
  while (from < pieces.size() && pieces[from].columns == 0) ++from;
  return kEllipsis + Joined(pieces, from);
}

std::string ChartName(const std::string& folder) {
  return "expreport: mean count per case, " + ChartFolderText(folder);
}

std::string RetitleSvg(const std::string& svg, const std::string& title) {
  const size_t start = svg.find("<svg");
  const size_t end = start == std::string::npos ? start : svg.find('>', start);
  if (end == std::string::npos) return svg;
  const std::string element = "<title>" + XmlText(Joined(ShownPieces(title), 0)) + "</title>";
  const size_t first = svg.find_first_not_of(" \t\r\n", end + 1);
  if (first != std::string::npos && svg.compare(first, 7, "<title>") == 0) {
    const size_t close = svg.find("</title>", first);
    if (close != std::string::npos) {
      return svg.substr(0, first) + element + svg.substr(close + 8);
    }
  }
  return svg.substr(0, end + 1) + "\n" + element + svg.substr(end + 1);
}

std::string DeviationText(const Row& row, Measure m) {
  const Cell& cell = row.cell[m];
  if (row.cases == 0 || !cell.hasExpected) return "";
  // halves / (2 cases) - expected, over the common denominator 2 cases den.
  using namespace exact;
  const Natural twiceCases = MultiplySmall(NaturalFromUint64(row.cases), 2);
  const bool meanNegative = cell.halves < 0;
  const uint64_t halves =
      meanNegative ? 0 - static_cast<uint64_t>(cell.halves) : static_cast<uint64_t>(cell.halves);
  const Natural mean = Multiply(NaturalFromUint64(halves), cell.expected.den);
  const Natural expected = Multiply(twiceCases, cell.expected.num);
  const bool expectedNegative = !cell.expected.negative;  // the term - expected
  Fraction deviation;
  deviation.den = Multiply(twiceCases, cell.expected.den);
  if (meanNegative == expectedNegative) {
    deviation.num = Add(mean, expected);
    deviation.negative = meanNegative;
  } else if (Compare(mean, expected) >= 0) {
    deviation.num = Subtract(mean, expected);
    deviation.negative = meanNegative;
  } else {
    deviation.num = Subtract(expected, mean);
    deviation.negative = expectedNegative;
  }
  return DecimalText(deviation, 4);
}

// The data columns: n, the four means, their four half-widths, the
// expected means of subrounds and pairscan, and the means minus them.
const int kMeanColumn = 2;
const int kHalfColumn = 6;
const int kExpectedColumn[kMeasureCount] = {10, 0, 0, 11};
const int kDeviationColumn[kMeasureCount] = {12, 0, 0, 13};

bool GnuplotScript(const std::vector<Row>& rows, const std::string& folder, std::string* script) {
  std::string data;
  bool anyExpected[kMeasureCount] = {};
  bool gap = false;
  Extent means, deviations;
  deviations.Add("0", "");  // the zero line
  for (const Row& row : rows) {
    if (!row.read || row.cases == 0) {
      gap = !data.empty();
      continue;
    }
    if (gap) data += "\n";  // a blank line: no line drawn across the size
    gap = false;
    data += std::to_string(row.size);
    for (int m = 0; m < kMeasureCount; ++m) data += " " + DataField(MeanText(row, Measure(m)));
    for (int m = 0; m < kMeasureCount; ++m) {
      data += " " + DataField(HalfWidthText(row, Measure(m)));
      means.Add(MeanText(row, Measure(m)), HalfWidthText(row, Measure(m)));
    }
    for (int m : {kSubrounds, kPairscan}) {
      data += " " + DataField(ExpectedText(row.cell[m]));
      means.Add(ExpectedText(row.cell[m]), "");
    }
    for (int m : {kSubrounds, kPairscan}) {
      data += " " + DataField(DeviationText(row, Measure(m)));
      deviations.Add(DeviationText(row, Measure(m)), HalfWidthText(row, Measure(m)));
      anyExpected[m] |= row.cell[m].hasExpected;
    }
    data += "\n";
  }
  if (data.empty()) return false;
  const bool twoPanels = anyExpected[kSubrounds] || anyExpected[kPairscan];

  std::string s = std::string("set terminal svg size 900,") + (twoPanels ? "800" : "520") +
                  " font 'sans,12' background rgb 'white'\n"
                  "set encoding utf8\n"
                  "$means << EOD\n"
                  "# n subrounds pairhalf pairdiv pairscan, their 95 % half-widths, "
                  "subrounds_expected pairscan_expected, subrounds and pairscan minus "
                  "expected\n" +
                  data +
                  "EOD\n"
                  "set xrange [5:25]\n"
                  "set xtics 6,2,24\n"
                  "set grid\n"
                  "set key outside right top\n"
                  "set autoscale yfix\n"
                  "set offsets 0, 0, graph 0.05, graph 0.05\n";
  if (twoPanels) {
    // The panels share the x axis and the margins, so that sizes line up.
    s += "set multiplot\n"
         "set lmargin at screen 0.08\n"
         "set rmargin at screen 0.76\n"
         "set tmargin at screen 0.93\n"
         "set bmargin at screen 0.44\n";
  } else {
    s += "set xlabel 'n (case size)'\n";
  }
  s += "set title 'Mean count per case, " + GnuplotText(ChartFolderText(folder)) + ", " +
       CasesText(rows) + BarsNote(means) +
       "' noenhanced\n"
       "set ylabel 'mean per case'\n";
  std::string plot;
  for (int m = 0; m < kMeasureCount; ++m) {
    plot += (plot.empty() ? "plot " : kNext) +
            BarsClause(m, "1", std::to_string(kMeanColumn + m), std::to_string(kHalfColumn + m));
  }
  for (int m = 0; m < kMeasureCount; ++m) {
    plot += kNext + LineClause(m, "1", std::to_string(kMeanColumn + m), kMeasureNames[m]);
  }
  for (int m : {kSubrounds, kPairscan}) {
    if (!anyExpected[m]) continue;
    plot += kNext + std::string("$means using 1:") + std::to_string(kExpectedColumn[m]) +
            " with lines dt 2 lw 1.5 lc rgb '" + kColours[m] + "' title '" + kMeasureNames[m] +
            ", expected'";
  }
  s += plot + "\n";
  if (twoPanels) {
    s += "set tmargin at screen 0.34\n"
         "set bmargin at screen 0.07\n"
         "set title 'Measured mean minus expected mean" +
         BarsNote(deviations) +
         "' noenhanced\n"
         "set xlabel 'n (case size)'\n"
         "set ylabel 'mean − expected'\n"
         "plot 0 with lines lw 1.5 lc rgb 'black' notitle";
    // The two series side by side at each size, so that their bars do not
    // cover each other.
    const std::string x[kMeasureCount] = {"($1-0.15)", "", "", "($1+0.15)"};
    for (int m : {kSubrounds, kPairscan}) {
      if (!anyExpected[m]) continue;
      s += kNext + BarsClause(m, x[m], std::to_string(kDeviationColumn[m]),
                              std::to_string(kHalfColumn + m));
    }
    for (int m : {kSubrounds, kPairscan}) {
      if (!anyExpected[m]) continue;
      s += kNext + LineClause(m, x[m], std::to_string(kDeviationColumn[m]),
                              std::string(kMeasureNames[m]) + " − expected");
    }
    s += "\nunset multiplot\n";
  }
  *script = s;
  return true;
}

}  // namespace expreport
