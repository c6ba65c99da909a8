// The gnuplot script of the chart (see chart.h).
#include "tools/expreport/chart.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "tools/expreport/chart_names.h"
#include "tools/expreport/text.h"

namespace expreport {

namespace {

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
  s += "set title 'Mean count per case, " + ChartGnuplotText(ChartFolderText(folder)) + ", " +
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
