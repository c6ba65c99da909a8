// The four measures from the batch kernels of a form (forms.h): the rounds
// are the distinct values of a case of positive values (a case holding 0
// or a negative value goes through the rounds themselves), the pair counts
// follow from the bounded scan and the equal pairs, and all four come from
// the three counts of one pass too. The form is chosen once, the first of
// the build's forms that the processor runs.
#include "experiment/measures.h"

#include <cstring>

#include "experiment/forms.h"
#include "real/checked.h"
#include "real/int16.h"

namespace experiment {
namespace {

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
template <void (*Batch)(const CaseArray*, int, int, int16_t*, const MeasureForm&)>
int16_t OneCase(const MeasureForm& form, const CaseArray& a, int n) {
  int16_t result;
  Batch(&a, 1, n, &result, form);
  return result;
}

// The rounds from the distinct values of a case of positive values, else
// (a distinct count of -1) from the rounds themselves on a copy of
// elements 1..n (the only ones that a caller need hand in).
inline int16_t RoundsOf(const CaseArray& a, int n, int16_t distinct) {
  if (distinct >= 0) return distinct;
  CaseArray work;
  std::memcpy(work.element + 1, a.element + 1, sizeof(int16_t) * static_cast<size_t>(n));
  return literal::CountRounds(work, n);
}

}  // namespace

bool RunsWith(const BuiltForm& entry, Extensions has) { return (entry.needs & ~has) == 0; }

const MeasureForm& FormFor(FormList forms, Extensions has) {
  for (int k = 0; k < forms.count; ++k) {
    if (RunsWith(forms.entries[k], has)) return *forms.entries[k].form;
  }
  return kPlainForm;
}

const MeasureForm& ChosenForm() {
  static const MeasureForm& chosen = FormFor(BuiltForms(), ProcessorExtensions());
  return chosen;
}

void CountRoundsBatch(const CaseArray* cases, int count, int n, int16_t* rounds,
                      const MeasureForm& form) {
  RunKernel(form.distinctPositiveBatch, cases, count, n, rounds);
  for (int k = 0; k < count; ++k) rounds[k] = RoundsOf(cases[k], n, rounds[k]);
}

void PairHalfHalvesBatch(const CaseArray* cases, int count, int n, int16_t* halves,
                         const MeasureForm& form) {
  RunKernel(form.boundedScanBatch, cases, count, n, halves);
  for (int k = 0; k < count; ++k) halves[k] = static_cast<int16_t>(n + halves[k]);
}

void PairDivCountBatch(const CaseArray* cases, int count, int n, int16_t* counts,
                       const MeasureForm& form) {
  RunKernel(form.boundedScanBatch, cases, count, n, counts);
  for (int k = 0; k < count; ++k) counts[k] = PairDivFromScan(n, counts[k]);
}

void PairScanCountBatch(const CaseArray* cases, int count, int n, int16_t* counts,
                        const MeasureForm& form) {
  RunKernel(form.equalPairsBatch, cases, count, n, counts);
  for (int k = 0; k < count; ++k) counts[k] = real::Wrap16(n - counts[k]);
}

void AllCountsBatch(const CaseArray* cases, int count, int n, const CountArrays& out,
                    const MeasureForm& form) {
  // The kernel's counts a part of the batch at a time, on the stack.
  constexpr int kPart = 64;
  CaseCounts counts[kPart];
  for (int done = 0; done < count; done += kPart) {
    const int size = count - done < kPart ? count - done : kPart;
    if (n >= 1) {
      form.allCountsBatch(cases + done, size, n, counts);
    } else {
      std::memset(counts, 0, sizeof(CaseCounts) * static_cast<size_t>(size));
    }
    // In a loop without branches, which the compiler lays out in vectors;
    // the rounds of the rare case of 0 or a negative value after it.
    bool roundsLeft = false;
    for (int k = 0; k < size; ++k) {
      const CaseCounts& c = counts[k];
      out.rounds[done + k] = c.distinct;
      roundsLeft |= c.distinct < 0;
      out.halves[done + k] = static_cast<int16_t>(n + c.scan);
      out.pairDiv[done + k] = PairDivFromScan(n, c.scan);
      out.pairScan[done + k] = real::Wrap16(n - c.equalPairs);
    }
    for (int k = 0; roundsLeft && k < size; ++k) {
      out.rounds[done + k] = RoundsOf(cases[done + k], n, out.rounds[done + k]);
    }
  }
}

int16_t CountRounds(CaseArray& a, int n, const MeasureForm& form) {
  int16_t distinct;
  RunKernel(form.distinctPositiveBatch, &a, 1, n, &distinct);
  // A 0 or a negative value takes the rounds themselves.
  if (distinct < 0) return literal::CountRounds(a, n);
  std::memset(a.element + 1, 0, sizeof(int16_t) * static_cast<size_t>(n));
  return distinct;
}

int16_t CountRoundsCase(const CaseArray& a, int n, const MeasureForm& form) {
  return OneCase<CountRoundsBatch>(form, a, n);
}

int16_t BoundedPairScan(const CaseArray& a, int n, const MeasureForm& form) {
  int16_t c;
  RunKernel(form.boundedScanBatch, &a, 1, n, &c);
  return c;
}

real::Real PairHalfCount(const CaseArray& a, int n, const MeasureForm& form) {
  return halfTable.value[n][BoundedPairScan(a, n, form)];  // 0 <= c <= n
}

int PairHalfHalves(const CaseArray& a, int n, const MeasureForm& form) {
  return OneCase<PairHalfHalvesBatch>(form, a, n);
}

int16_t PairDivCount(const CaseArray& a, int n, const MeasureForm& form) {
  return OneCase<PairDivCountBatch>(form, a, n);
}

int16_t PairScanCount(const CaseArray& a, int n, const MeasureForm& form) {
  return OneCase<PairScanCountBatch>(form, a, n);
}

}  // namespace experiment
