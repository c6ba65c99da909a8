// The four measures from the batch kernels of a form (forms.h): the rounds
// are the distinct values of a case of positive values (a case holding 0
// or a negative value goes through the rounds themselves), the pair counts
// follow from the bounded scan and the equal pairs. The form is chosen once,
// the first of the build's forms that the processor runs.
#include "experiment/measures.h"

#include <cstring>

#include "experiment/forms.h"
#include "real/checked.h"

namespace experiment {
namespace {

const MeasureForm& FirstThatRunsHere() {
  const FormList built = BuiltForms();
  for (int k = 0; k < built.count; ++k) {
    if (built.entries[k].runsHere()) return *built.entries[k].form;
  }
  return kPlainForm;
}

// The kernels take sizes from 1; a case of no elements counts 0 in all.
void RunKernel(BatchKernel kernel, const CaseArray* cases, int count, int n, int16_t* out) {
  if (n >= 1) {
    kernel(cases, count, n, out);
  } else {
    std::memset(out, 0, sizeof(int16_t) * static_cast<size_t>(count));
  }
}

// (n - c) / 2 + c for every n and c from 0 to 24 (c <= n), computed at
// start-up by the Real arithmetic of the literal form.
struct HalfTable {
  real::Real value[kMaxSize + 1][kMaxSize + 1];
};

HalfTable MakeHalfTable() {
  HalfTable t;
  for (int n = 0; n <= kMaxSize; ++n) {
    for (int c = 0; c <= n; ++c) {
      real::Real half =
          real::checked::RealDivide(real::RealFromInteger(n - c), real::RealFromInteger(2));
      t.value[n][c] = real::checked::RealAdd(half, real::RealFromInteger(c));
    }
  }
  return t;
}

const HalfTable halfTable = MakeHalfTable();

// A batch form over one case.
template <void (*Batch)(const MeasureForm&, const CaseArray*, int, int, int16_t*)>
int16_t OneCase(const MeasureForm& form, const CaseArray& a, int n) {
  int16_t result;
  Batch(form, &a, 1, n, &result);
  return result;
}

}  // namespace

const MeasureForm& ChosenForm() {
  static const MeasureForm& chosen = FirstThatRunsHere();
  return chosen;
}

void CountRoundsBatch(const MeasureForm& form, const CaseArray* cases, int count, int n,
                      int16_t* rounds) {
  RunKernel(form.distinctPositiveBatch, cases, count, n, rounds);
  for (int k = 0; k < count; ++k) {
    if (rounds[k] < 0) {
      CaseArray work = cases[k];
      rounds[k] = literal::CountRounds(work, n);
    }
  }
}

void PairHalfHalvesBatch(const MeasureForm& form, const CaseArray* cases, int count, int n,
                         int16_t* halves) {
  RunKernel(form.boundedScanBatch, cases, count, n, halves);
  for (int k = 0; k < count; ++k) halves[k] = static_cast<int16_t>(n + halves[k]);
}

void PairDivCountBatch(const MeasureForm& form, const CaseArray* cases, int count, int n,
                       int16_t* counts) {
  RunKernel(form.boundedScanBatch, cases, count, n, counts);
  for (int k = 0; k < count; ++k) {
    const int c = counts[k];
    counts[k] = Wrap16(c + (n - c) / 2);  // n - c >= 0, so the division rounds down
  }
}

void PairScanCountBatch(const MeasureForm& form, const CaseArray* cases, int count, int n,
                        int16_t* counts) {
  RunKernel(form.equalPairsBatch, cases, count, n, counts);
  for (int k = 0; k < count; ++k) counts[k] = Wrap16(n - counts[k]);
}

int16_t CountRounds(const MeasureForm& form, CaseArray& a, int n) {
  int16_t distinct;
  RunKernel(form.distinctPositiveBatch, &a, 1, n, &distinct);
  // A 0 or a negative value takes the rounds themselves.
  if (distinct < 0) return literal::CountRounds(a, n);
  std::memset(a.element + 1, 0, sizeof(int16_t) * static_cast<size_t>(n));
  return distinct;
}

int16_t CountRoundsCase(const MeasureForm& form, const CaseArray& a, int n) {
  return OneCase<CountRoundsBatch>(form, a, n);
}

int16_t BoundedPairScan(const MeasureForm& form, const CaseArray& a, int n) {
  int16_t c;
  RunKernel(form.boundedScanBatch, &a, 1, n, &c);
  return c;
}

real::Real PairHalfCount(const MeasureForm& form, const CaseArray& a, int n) {
  return halfTable.value[n][BoundedPairScan(form, a, n)];  // 0 <= c <= n
}

int PairHalfHalves(const MeasureForm& form, const CaseArray& a, int n) {
  return OneCase<PairHalfHalvesBatch>(form, a, n);
}

int16_t PairDivCount(const MeasureForm& form, const CaseArray& a, int n) {
  return OneCase<PairDivCountBatch>(form, a, n);
}

int16_t PairScanCount(const MeasureForm& form, const CaseArray& a, int n) {
  return OneCase<PairScanCountBatch>(form, a, n);
}

// The same on the chosen form.

int16_t CountRounds(CaseArray& a, int n) { return CountRounds(ChosenForm(), a, n); }

int16_t CountRoundsCase(const CaseArray& a, int n) { return CountRoundsCase(ChosenForm(), a, n); }

int16_t BoundedPairScan(const CaseArray& a, int n) { return BoundedPairScan(ChosenForm(), a, n); }

real::Real PairHalfCount(const CaseArray& a, int n) { return PairHalfCount(ChosenForm(), a, n); }

int PairHalfHalves(const CaseArray& a, int n) { return PairHalfHalves(ChosenForm(), a, n); }

int16_t PairDivCount(const CaseArray& a, int n) { return PairDivCount(ChosenForm(), a, n); }

int16_t PairScanCount(const CaseArray& a, int n) { return PairScanCount(ChosenForm(), a, n); }

void CountRoundsBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  CountRoundsBatch(ChosenForm(), cases, count, n, out);
}

void PairHalfHalvesBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  PairHalfHalvesBatch(ChosenForm(), cases, count, n, out);
}

void PairDivCountBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  PairDivCountBatch(ChosenForm(), cases, count, n, out);
}

void PairScanCountBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  PairScanCountBatch(ChosenForm(), cases, count, n, out);
}

}  // namespace experiment
