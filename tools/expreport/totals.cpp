// expreport's totals of one size (see totals.h): the counts of the
// programs' own measures, added as the programs add them and exactly.
#include "tools/expreport/totals.h"

namespace expreport {

const char* const kMeasureNames[kMeasureCount] = {"subrounds", "pairhalf", "pairdiv", "pairscan"};

// --- Totals ---

namespace {

void AddInteger(MeasureTotal& total, const int16_t* counts, int count, uint64_t firstCase) {
  for (int k = 0; k < count; ++k) {
    const int32_t c = counts[k];
    total.programTotal = experiment::Wrap16(total.programTotal + c);
    total.exactHalves += 2 * int64_t{c};
    total.squareHalves += static_cast<uint64_t>(4 * c * c);
    const int64_t exact = total.exactHalves / 2;
    if (total.firstOutside == 0 && (exact < kTotalLow || exact > kTotalHigh)) {
      total.firstOutside = firstCase + static_cast<uint64_t>(k);
    }
  }
}

}  // namespace

void AddCases(SizeTotals& totals, const experiment::CaseArray* cases, int count, int n) {
  const uint64_t firstCase = totals.cases + 1;
  totals.cases += static_cast<uint64_t>(count);
  experiment::FourCounts four[64];
  int16_t rounds[64], halves[64], divCounts[64], scanCounts[64];
  for (int done = 0; done < count; done += 64) {
    const experiment::CaseArray* batch = cases + done;
    const int size = count - done < 64 ? count - done : 64;
    const uint64_t first = firstCase + static_cast<uint64_t>(done);
    // The four programs' counts of each case in one pass over it.
    experiment::AllCountsBatch(batch, size, n, four);
    for (int k = 0; k < size; ++k) {
      rounds[k] = four[k].rounds;
      halves[k] = four[k].halves;
      divCounts[k] = four[k].pairDiv;
      scanCounts[k] = four[k].pairScan;
    }
    AddInteger(totals.measure[kSubrounds], rounds, size, first);
    MeasureTotal& half = totals.measure[kPairhalf];
    experiment::AddEachHalves(half.realTotal, halves, size);
    for (int k = 0; k < size; ++k) {
      half.exactHalves += halves[k];
      half.squareHalves += static_cast<uint64_t>(halves[k] * halves[k]);
    }
    AddInteger(totals.measure[kPairdiv], divCounts, size, first);
    AddInteger(totals.measure[kPairscan], scanCounts, size, first);
  }
}

void AddCase(SizeTotals& totals, const experiment::CaseArray& a, int n) {
  AddCases(totals, &a, 1, n);
}

bool DataNotes::Any() const {
  return loneLf > 0 || fillZeros > 0 || notInteger.count > 0 || outside16.count > 0 ||
         longFields.count > 0 || afterCtrlZ > 0 || outsideUniform.count > 0;
}

bool operator==(const DataNotes& a, const DataNotes& b) {
  return a.lines == b.lines && a.loneLf == b.loneLf && a.lastCaseLines == b.lastCaseLines &&
         a.fillZeros == b.fillZeros && a.notInteger == b.notInteger && a.outside16 == b.outside16 &&
         a.longFields == b.longFields && a.ctrlZ == b.ctrlZ && a.ctrlZOffset == b.ctrlZOffset &&
         a.afterCtrlZ == b.afterCtrlZ && a.outsideUniform == b.outsideUniform;
}

}  // namespace expreport
