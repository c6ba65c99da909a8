// The per-case measures of the four experiment programs. Each is a pure
// function of the case (elements 1..n of the case array, n from 1 to 24)
// and its size; all integer arithmetic is 16-bit signed with wrap-around.
// The measures work from the equal-value relation of the case, in a form
// of forms.h: the one chosen for the processor unless another is given
// (the tests take every form that the processor can run); namespace
// literal has the same measures as the plain loops of their definitions,
// which give the same results on every case. Names ending in Batch take
// many cases of one size at a time; those ending in Case are their
// per-case forms.
#pragma once

#include <cstdint>

#include "experiment/case_array.h"
#include "experiment/forms.h"
#include "real/int16.h"
#include "real/real.h"

namespace experiment {

// The smallest positive element of 1..n, starting from the first nonzero
// element (taken even if negative); 0 when elements 1..n are all 0.
int16_t FindMinPositive(const CaseArray& a, int n);

// Subtract-the-minimum rounds until every element is removed. The rounds
// also end when a round finds no nonzero start value (that round does not
// count) or once the removed count reaches n or more, so a case holding 0
// or negative values ends too, within n rounds. Changes elements 1..n.
// For a case of positive values the rounds are the number of distinct
// values, and every element ends as 0.
int16_t CountRounds(CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// What CountRounds gives on a copy of the case, the case left as it is.
int16_t CountRoundsCase(const CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// c starts at n and drops by one for each equal pair met, where the inner
// scan of element i runs over 1..b with b the value of c when it begins.
int16_t BoundedPairScan(const CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// (n - c) / 2 + c in the Real arithmetic, c from BoundedPairScan.
real::Real PairHalfCount(const CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// PairHalfCount in halves: n + c, whose half PairHalfCount is exactly.
int PairHalfHalves(const CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// c + (n - c) div 2, c from BoundedPairScan.
int16_t PairDivCount(const CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// PairDivCount from the c of BoundedPairScan on a case of size n (c from 0
// to n): the one place where pairdiv's count is made from c. Inline: it is
// taken for every case.
inline int16_t PairDivFromScan(int n, int c) {
  return real::Wrap16(c + (n - c) / 2);  // n - c >= 0, so the division rounds down
}

// n minus the number of pairs j < i with equal elements.
int16_t PairScanCount(const CaseArray& a, int n, const MeasureForm& form = ChosenForm());

// CountRoundsCase, PairHalfHalves, PairDivCount and PairScanCount of each
// of cases[0..count) of size n, in out[0..count): the same counts, with the
// size's loop chosen once for all the cases.
void CountRoundsBatch(const CaseArray* cases, int count, int n, int16_t* out,
                      const MeasureForm& form = ChosenForm());
void PairHalfHalvesBatch(const CaseArray* cases, int count, int n, int16_t* out,
                         const MeasureForm& form = ChosenForm());
void PairDivCountBatch(const CaseArray* cases, int count, int n, int16_t* out,
                       const MeasureForm& form = ChosenForm());
void PairScanCountBatch(const CaseArray* cases, int count, int n, int16_t* out,
                        const MeasureForm& form = ChosenForm());

// Where AllCountsBatch puts the counts of the four programs: an array of
// `count` for each, so that a caller adds each up in a loop of its own.
struct CountArrays {
  int16_t* rounds;    // CountRoundsCase (subrounds)
  int16_t* halves;    // PairHalfHalves (pairhalf, in halves)
  int16_t* pairDiv;   // PairDivCount (pairdiv)
  int16_t* pairScan;  // PairScanCount (pairscan)
};

// The four batches above in one pass: out.rounds[k] ... out.pairScan[k]
// hold what they give for cases[k] (the rounds of a case holding 0 or a
// negative value from the rounds themselves, as in CountRoundsBatch), the
// equal-value relation of a case worked out once for all four.
void AllCountsBatch(const CaseArray* cases, int count, int n, const CountArrays& out,
                    const MeasureForm& form = ChosenForm());

namespace literal {

// The measures above, loop by loop and round by round.
int16_t CountRounds(CaseArray& a, int n);
int16_t BoundedPairScan(const CaseArray& a, int n);
real::Real PairHalfCount(const CaseArray& a, int n);
int16_t PairDivCount(const CaseArray& a, int n);
int16_t PairScanCount(const CaseArray& a, int n);

}  // namespace literal

}  // namespace experiment
