// The measures as the plain loops of their definitions, one comparison at a
// time: the model that the tests and the measures fuzz target hold the fast
// forms against, and the rounds that CountRounds goes through for a case
// holding 0 or a negative value. Nothing outside elements 1..n is read or
// written.
#include "experiment/measures.h"

#include "real/checked.h"
#include "real/int16.h"

namespace experiment {

int16_t FindMinPositive(const CaseArray& a, int n) {
  int16_t m = 0;
  int i = 1;
  while (i <= n && a.element[i] == 0) ++i;
  if (i > n) return 0;
  m = a.element[i];
  for (i = 1; i <= n; ++i) {
    if (a.element[i] < m && a.element[i] > 0) m = a.element[i];
  }
  return m;
}

namespace literal {

int16_t CountRounds(CaseArray& a, int n) {
  int16_t rounds = 0;
  int removed = 0;
  while (removed < n) {
    int16_t m = FindMinPositive(a, n);
    if (m == 0) break;  // nothing nonzero is left to start a round from
    int removedNow = 0;
    for (int i = 1; i <= n; ++i) {
      if (a.element[i] == m) {
        a.element[i] = 0;
        ++removedNow;
      } else {
        int16_t d = real::Wrap16(a.element[i] - m);
        if (d >= 0) a.element[i] = d;
      }
    }
    rounds = real::Wrap16(rounds + 1);
    removed += removedNow;  // at least 1: the start value equals m or m came from an element
  }
  return rounds;
}

int16_t BoundedPairScan(const CaseArray& a, int n) {
  int c = n;
  for (int i = 1; i <= n; ++i) {
    int b = c;  // c only falls, and at most b times per scan, so b >= 0
    for (int j = 1; j <= b; ++j) {
      if (j != i && a.element[i] == a.element[j]) --c;
    }
  }
  return static_cast<int16_t>(c);
}

real::Real PairHalfCount(const CaseArray& a, int n) {
  int16_t c = literal::BoundedPairScan(a, n);
  real::Real half =
      real::checked::RealDivide(real::RealFromInteger(n - c), real::RealFromInteger(2));
  return real::checked::RealAdd(half, real::RealFromInteger(c));
}

int16_t PairDivCount(const CaseArray& a, int n) {
  int16_t c = literal::BoundedPairScan(a, n);
  return real::Wrap16(c + (n - c) / 2);  // n - c >= 0, so the division rounds down
}

int16_t PairScanCount(const CaseArray& a, int n) {
  int16_t c = static_cast<int16_t>(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      if (a.element[i] == a.element[j]) c = real::Wrap16(c - 1);
    }
  }
  return c;
}

}  // namespace literal
}  // namespace experiment
