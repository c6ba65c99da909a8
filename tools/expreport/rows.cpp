// The rows of the report (see rows.h). The figures come from the
// programs' own code: the measures of experiment/, the programs' quotient
// AverageOf (experiment/totals.h) and the fixed form FixedText that
// WriteFixed pads. The means work on exact integer totals, which never
// wrap, and the expected means on exact fractions.
#include "tools/expreport/rows.h"

#include "textio/convert.h"
#include "textio/report.h"
#include "tools/expreport/statistics.h"

namespace expreport {

namespace {

constexpr int kDecimals = 4;
constexpr int kHalf = 2;  // the cells' sums count halves

}  // namespace

bool ExpectedMean(Measure measure, const Uniform& uniform, int n, exact::Fraction* mean) {
  if (!uniform.given) return false;
  const int k = uniform.high - uniform.low + 1;
  if (measure == kSubrounds && uniform.low >= 1) {
    *mean = exact::ExpectedDistinct(k, n);
    return true;
  }
  if (measure == kPairscan) {
    *mean = exact::ExpectedPairScan(k, n);
    return true;
  }
  return false;
}

Row MakeRow(int size, const SizeTotals& totals, const Uniform& uniform) {
  Row row;
  row.size = size;
  row.read = true;
  row.cases = totals.cases;
  row.notes = totals.notes;
  // A range that does not hold the data is a wrong model: no expected means.
  const bool model = uniform.given && totals.notes.outsideUniform.count == 0;
  for (int m = 0; m < kMeasureCount; ++m) {
    const MeasureTotal& t = totals.measure[m];
    Cell& cell = row.cell[m];
    const bool isReal = m == kPairhalf;
    cell.figure = experiment::AverageOf(isReal ? experiment::TotalOf(t.realTotal)
                                               : real::RealFromInteger(t.programTotal));
    if (!isReal) {
      cell.exactTotal = t.exactHalves / kHalf;
      cell.wrapped = cell.exactTotal != t.programTotal;
      cell.firstOutside = t.firstOutside;
    }
    cell.halves = t.exactHalves;
    cell.quarters = t.squareHalves;
    if (model && ExpectedMean(static_cast<Measure>(m), uniform, size, &cell.expected)) {
      cell.hasExpected = true;
      cell.expectedOutside =
          exact::OutsideInterval(cell.expected, totals.cases, t.exactHalves, t.squareHalves, kHalf);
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

std::string FigureText(const Cell& cell) {
  return std::string(textio::FixedText(cell.figure, 2).view());
}

std::string MeanText(const Row& row, Measure m) {
  if (row.cases == 0) return "";
  return DecimalText(row.cell[m].halves, kHalf * static_cast<int64_t>(row.cases), kDecimals);
}

std::string SdText(const Row& row, Measure m) {
  return SdText(row.cases, row.cell[m].halves, row.cell[m].quarters, kHalf, kDecimals);
}

std::string HalfWidthText(const Row& row, Measure m) {
  return HalfWidthText(row.cases, row.cell[m].halves, row.cell[m].quarters, kHalf, kDecimals);
}

std::string ExpectedText(const Cell& cell) {
  return cell.hasExpected ? exact::DecimalText(cell.expected, kDecimals) : "";
}

}  // namespace expreport
