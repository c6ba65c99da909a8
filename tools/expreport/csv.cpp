// The CSV text (see csv.h).
#include "tools/expreport/csv.h"

#include <cstdio>

namespace expreport {

// Turns report rows into CSV text under a fixed header of 34 columns. The header and FormatCsv are
// tied only by position: the row code appends fields in the header's order, so a column added,
// dropped or moved here needs the same change there, in both the read and the unread branch.
const char kCsvHeader[] =
    "size,cases,subrounds,pairhalf,pairdiv,pairscan,"
    "subrounds_mean,pairhalf_mean,pairdiv_mean,pairscan_mean,"
    "subrounds_expected,pairscan_expected,"
    "subrounds_sd,pairhalf_sd,pairdiv_sd,pairscan_sd,"
    "subrounds_ci95,pairhalf_ci95,pairdiv_ci95,pairscan_ci95,"
    "subrounds_wrapped,pairhalf_wrapped,pairdiv_wrapped,pairscan_wrapped,"
    "subrounds_expected_outside,pairscan_expected_outside,"
    "lone_lf,short_case_zeros,not_integer,outside_16_bits,long_fields,after_ctrl_z,"
    "outside_uniform,unread";

namespace {

// Why a size could not be read, as a token that stays when the table's
// words change: the run-time code and the operation ("002 open", "005 read").
std::string UnreadToken(const Row& row) {
  char code[8];
  // The remainder keeps the number to three digits, so the buffer has room even for a minus sign;
  // 2 gives "002" and 1005 would give "005".
  std::snprintf(code, sizeof code, "%03d", row.code % 1000);
  return std::string(code) + (row.atOpen ? " open" : " read");
}

}  // namespace

std::string FormatCsv(const std::vector<Row>& rows) {
  std::string out = std::string(kCsvHeader) + "\n";
  for (const Row& row : rows) {
    out += std::to_string(row.size) + ",";
    if (!row.read) {
      // With the comma after the size this makes 33 separators, which puts the token in column 34,
      // the last.
      out += std::string(32, ',') + UnreadToken(row) + "\n";
      continue;
    }
    out += std::to_string(row.cases);
    for (const Cell& cell : row.cell) out += "," + FigureText(cell);
    for (int m = 0; m < kMeasureCount; ++m) out += "," + MeanText(row, Measure(m));
    out += "," + ExpectedText(row.cell[kSubrounds]) + "," + ExpectedText(row.cell[kPairscan]);
    for (int m = 0; m < kMeasureCount; ++m) out += "," + SdText(row, Measure(m));
    for (int m = 0; m < kMeasureCount; ++m) out += "," + HalfWidthText(row, Measure(m));
    for (const Cell& cell : row.cell) out += cell.wrapped ? ",1" : ",0";
    for (int m : {kSubrounds, kPairscan}) {
      // Without an expected mean the field stays empty, which keeps "not tested" apart from 0,
      // "tested and inside".
      out += !row.cell[m].hasExpected ? "," : row.cell[m].expectedOutside ? ",1" : ",0";
    }
    const DataNotes& d = row.notes;
    // The braced list needs a single element type, hence the cast.
    for (uint64_t count :
         {d.loneLf, static_cast<uint64_t>(d.fillZeros), d.notInteger.count, d.outside16.count,
          d.longFields.count, d.afterCtrlZ, d.outsideUniform.count}) {
      out += "," + std::to_string(count);
    }
    out += ",";  // read: no reason
    out += "\n";
  }
  return out;
}

}  // namespace expreport
