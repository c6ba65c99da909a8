// expreport's totals of one size (see totals.h): the counts of the
// programs' own measures, added as the programs add them and exactly.
#include "tools/expreport/totals.h"

#include "real/int16.h"

namespace expreport {

const char* const kMeasureNames[kMeasureCount] = {"subrounds", "pairhalf", "pairdiv", "pairscan"};

// --- Totals ---

namespace {

constexpr int kBatch = 64;

// The counts of a batch of an integer measure into its totals: their sums
// at once, in 32 bits (at most 64 counts of magnitude 252 or less), the
// 16-bit total too (wrapping adds alike in any order), and case by case
// only while the exact total may first leave the 16 bits in the batch.
void AddInteger(MeasureTotal& total, const int16_t* counts, int count, uint64_t firstCase) {
  int32_t sum = 0, magnitudes = 0, squares = 0;
  for (int k = 0; k < count; ++k) {
    const int32_t c = counts[k];
    sum += c;
    magnitudes += c < 0 ? -c : c;
    squares += c * c;
  }
  const int64_t before = total.exactHalves / 2;
  if (total.firstOutside == 0 &&
      (before + magnitudes > kTotalHigh || before - magnitudes < kTotalLow)) {
    int64_t exact = before;
    for (int k = 0; k < count; ++k) {
      exact += counts[k];
      if (exact < kTotalLow || exact > kTotalHigh) {
        total.firstOutside = firstCase + static_cast<uint64_t>(k);
        break;
      }
    }
  }
  total.programTotal = real::Wrap16(total.programTotal + sum);
  total.exactHalves += 2 * int64_t{sum};
  total.squareHalves += 4 * static_cast<uint64_t>(squares);
}

}  // namespace

void AddCases(SizeTotals& totals, const experiment::CaseArray* cases, int count, int n) {
  const uint64_t firstCase = totals.cases + 1;
  totals.cases += static_cast<uint64_t>(count);
  int16_t rounds[kBatch], halves[kBatch], div[kBatch], scan[kBatch];
  for (int done = 0; done < count; done += kBatch) {
    const int size = count - done < kBatch ? count - done : kBatch;
    const uint64_t first = firstCase + static_cast<uint64_t>(done);
    // The four programs' counts of each case in one pass over it.
    experiment::AllCountsBatch(cases + done, size, n, {rounds, halves, div, scan});
    AddInteger(totals.measure[kSubrounds], rounds, size, first);
    AddInteger(totals.measure[kPairdiv], div, size, first);
    AddInteger(totals.measure[kPairscan], scan, size, first);
    MeasureTotal& half = totals.measure[kPairhalf];
    experiment::AddEachHalves(half.realTotal, halves, size);
    int32_t sum = 0, squares = 0;  // at most 64 halves of 0 to 48
    for (int k = 0; k < size; ++k) {
      sum += halves[k];
      squares += halves[k] * halves[k];
    }
    half.exactHalves += sum;
    half.squareHalves += static_cast<uint64_t>(squares);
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
         a.afterCtrlZ == b.afterCtrlZ && a.outsideUniform == b.outsideUniform &&
         a.ctrlZLine == b.ctrlZLine && a.byteOrderMark == b.byteOrderMark &&
         a.wideText == b.wideText && a.emptyLines == b.emptyLines &&
         a.blanksAround == b.blanksAround && a.unicodeMinus == b.unicodeMinus &&
         a.decimals == b.decimals && a.otherText == b.otherText;
}

}  // namespace expreport
