// The measures over chosen cases: the worked examples, the wrap-around of
// 16-bit values, cases with zeros and negative values, and a guard that no
// element outside 1..n is read or written; then the measures against their
// literal forms, on cases where the two could part and on random ones.
// Every form of the build that this processor runs is held to the same
// cases.
#include "experiment/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "experiment/forms.h"

namespace experiment {
namespace {

// The forms of the build that this processor can run, each by itself.
std::vector<const MeasureForm*> FormsThatRunHere() {
  std::vector<const MeasureForm*> forms;
  const FormList built = BuiltForms();
  const Extensions has = ProcessorExtensions();
  for (int k = 0; k < built.count; ++k) {
    if (RunsWith(built.entries[k], has)) forms.push_back(built.entries[k].form);
  }
  return forms;
}

TEST(MeasureForms, TheFirstThatRunsIsChosenAndThePlainOneIsLast) {
  const FormList built = BuiltForms();
  ASSERT_GE(built.count, 1);
  EXPECT_EQ(built.entries[built.count - 1].form, &kPlainForm);
  EXPECT_EQ(built.entries[built.count - 1].needs, Extensions{0});
  EXPECT_EQ(&ChosenForm(), FormsThatRunHere().front());
}

// No form of the table stands behind one that a processor with its
// extensions also runs: each is chosen where the processor has just what
// it needs (a form listed after a slower one that needs less would never
// be chosen). The plain form, last, is the one left when none other runs.
TEST(MeasureForms, EachFormIsChosenWhereItsExtensionsAre) {
  const FormList built = BuiltForms();
  for (int k = 0; k < built.count - 1; ++k) {
    const BuiltForm& entry = built.entries[k];
    EXPECT_EQ(FormFor(built, entry.needs).name, std::string(entry.form->name))
        << "the form listed " << k + 1 << " of " << built.count;
  }
}

// Under a processor model of make test-cross (tests/cross/run), the form
// that the model must get, named in MEASURES_EXPECTED_FORM.
TEST(MeasureForms, AProcessorModelGetsItsForm) {
  const char* expected = std::getenv("MEASURES_EXPECTED_FORM");
  if (expected == nullptr) GTEST_SKIP() << "not run under a processor model";
  EXPECT_EQ(std::string(ChosenForm().name), expected);
}

constexpr int16_t kCanary = 0x5A5A;

// A case in elements 1..n; element 0 and the elements above n hold a
// canary value that would change any count that looked at them.
CaseArray Case(const std::vector<int>& values) {
  CaseArray a;
  for (int16_t& e : a.element) e = kCanary;
  for (size_t i = 0; i < values.size(); ++i) a.element[i + 1] = static_cast<int16_t>(values[i]);
  return a;
}

void ExpectCanariesKept(const CaseArray& a, int n) {
  EXPECT_EQ(a.element[0], kCanary);
  for (int i = n + 1; i <= kMaxSize; ++i) EXPECT_EQ(a.element[i], kCanary) << i;
}

TEST(CountRounds, CountsTheRounds) {
  struct Row {
    std::vector<int> values;
    int16_t rounds;
  };
  const Row rows[] = {
      // positive values: the number of distinct values
      {{5, 3, 5, 5, 1, 3}, 3},
      {{1, 2, 3, 4, 5, 6}, 6},
      {{7, 7, 7, 7, 7, 7}, 1},
      {{32767, 1, 32767, 1, 2, 2}, 3},
      {{63, 62, 1, 1, 1, 63}, 3},
      {{33, 1, 33, 1, 2, 34}, 4},
      {{63, 1, 63, 2, 64, 1}, 4},
      {{64, 128, 64, 200, 1000, 128}, 4},
      // zeros: a round with no nonzero start value does not count
      {{0, 0, 0, 0, 0, 0}, 0},
      {{5, 0, 0, 0, 0, 0}, 1},
      {{0, 0, 4, 0, 2, 0}, 2},
      // a negative start value is subtracted from everything at or above it
      {{-3, 2, 5, 0, 0, 0}, 4},
      {{-32768, 1, 0, 0, 0, 0}, 2},
      {{-1, -1, -1, -1, -1, -1}, 1},
      {{-5, -2, -9, 3, 0, 1}, 5},
      // a zero behind positive values; a zero in front of a value above 63
      {{5, 3, 0}, 2},
      {{0, 64}, 1},
  };
  for (const MeasureForm* form : FormsThatRunHere()) {
    for (const Row& row : rows) {
      CaseArray a = Case(row.values);
      int n = static_cast<int>(row.values.size());
      const std::string label = std::string(form->name) + ", case starting " +
                                std::to_string(row.values[0]) + " of size " + std::to_string(n);
      EXPECT_EQ(CountRoundsCase(a, n, *form), row.rounds) << label;
      EXPECT_EQ(CountRounds(a, n, *form), row.rounds) << label;
      ExpectCanariesKept(a, n);
      // Positive values are all removed in the end.
      if (*std::min_element(row.values.begin(), row.values.end()) > 0) {
        for (int i = 1; i <= n; ++i) EXPECT_EQ(a.element[i], 0) << label;
      }
    }
  }
}

TEST(CountRounds, EndsWithinNRoundsOnAnyValues) {
  // Every round removes at least one element, whatever the values.
  uint32_t state = 12345;
  for (int trial = 0; trial < 20000; ++trial) {
    int n = 6 + 2 * (trial % 10);
    CaseArray a = Case({});
    for (int i = 1; i <= n; ++i) {
      state = state * 1103515245u + 12345u;
      int16_t v = static_cast<int16_t>(state >> 16);
      if (trial % 3 == 0) v = static_cast<int16_t>(v % 4);  // many zeros and repeats
      a.element[i] = v;
    }
    int16_t rounds = CountRounds(a, n);
    ASSERT_GE(rounds, 0);
    ASSERT_LE(rounds, n);
    ExpectCanariesKept(a, n);
  }
}

TEST(FindMinPositive, StartsAtTheFirstNonzero) {
  EXPECT_EQ(FindMinPositive(Case({5, 3, 5, 5, 1, 3}), 6), 1);
  EXPECT_EQ(FindMinPositive(Case({0, 0, 0, 0, 0, 0}), 6), 0);
  EXPECT_EQ(FindMinPositive(Case({0, -4, 2, 0, 0, 0}), 6), -4);  // negative start stays
  EXPECT_EQ(FindMinPositive(Case({0, 9, -4, 2, 0, 0}), 6), 2);
}

TEST(PairMeasures, WorkedCases) {
  struct Row {
    std::vector<int> values;
    int16_t bounded;
    int twiceHalf;  // PairHalfCount times two
    int16_t div;
    int16_t scan;
  };
  const std::vector<int> equal24(24, 7);
  const Row rows[] = {
      {{5, 3, 5, 5, 1, 3}, 1, 7, 3, 2},
      {{1, 1, 2, 2, 3, 3}, 2, 8, 4, 3},
      {{1, 2, 3, 4, 5, 6}, 6, 12, 6, 6},
      {{7, 7, 7, 7, 7, 7}, 0, 6, 3, -9},
      {{4, 1, 4, 1, 4, 1}, 0, 6, 3, 0},
      {{0, 0, 0, 0, 0, 0}, 0, 6, 3, -9},
      {{-1, 40000 - 65536, -25536, 0, 0, 1}, 3, 9, 4, 4},
      {equal24, 0, 24, 12, -252},
  };
  for (const MeasureForm* form : FormsThatRunHere()) {
    for (const Row& row : rows) {
      CaseArray a = Case(row.values);
      int n = static_cast<int>(row.values.size());
      const CaseArray before = a;
      const std::string label = std::string(form->name) + ", " + std::to_string(row.values[0]);
      EXPECT_EQ(BoundedPairScan(a, n, *form), row.bounded) << label;
      real::Real twice =
          real::RealMultiply(PairHalfCount(a, n, *form), real::RealFromInteger(2)).value;
      EXPECT_EQ(twice, real::RealFromInteger(row.twiceHalf)) << label;
      EXPECT_EQ(PairDivCount(a, n, *form), row.div) << label;
      EXPECT_EQ(PairScanCount(a, n, *form), row.scan) << label;
      for (int i = 0; i <= kMaxSize; ++i) EXPECT_EQ(a.element[i], before.element[i]);  // unchanged
    }
  }
}

// The distinct values of a case of positive values, -1 for a case holding
// 0 or a negative value; and the pairs j < i with equal elements.
int DistinctPositive(const CaseArray& a, int n) {
  const std::vector<int16_t> values(a.element + 1, a.element + 1 + n);
  if (std::any_of(values.begin(), values.end(), [](int16_t v) { return v <= 0; })) return -1;
  return static_cast<int>(std::set<int16_t>(values.begin(), values.end()).size());
}

int EqualPairs(const CaseArray& a, int n) {
  int pairs = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j < i; ++j) pairs += a.element[i] == a.element[j];
  return pairs;
}

// The four counts of one case.
struct FourCounts {
  int16_t rounds, halves, pairDiv, pairScan;
};

// The four counts of AllCountsBatch and the three of the form's kernel for
// one case, against the literal forms and the definitions.
void ExpectAllCountsOf(const CaseArray& a, int n, const FourCounts& four, const CaseCounts& three,
                       const std::string& label) {
  CaseArray work = a;
  EXPECT_EQ(four.rounds, literal::CountRounds(work, n)) << label;
  EXPECT_EQ(four.halves, n + literal::BoundedPairScan(a, n)) << label;
  EXPECT_EQ(four.pairDiv, literal::PairDivCount(a, n)) << label;
  EXPECT_EQ(four.pairScan, literal::PairScanCount(a, n)) << label;
  EXPECT_EQ(three.distinct, DistinctPositive(a, n)) << label;
  EXPECT_EQ(three.scan, literal::BoundedPairScan(a, n)) << label;
  EXPECT_EQ(three.equalPairs, EqualPairs(a, n)) << label;
}

// The batch forms over the case, the case reversed and the case again give
// what the literal forms give on each, and leave the cases as they were.
void ExpectBatchSameAsEach(const MeasureForm& form, const CaseArray& a, int n,
                           const std::string& label) {
  CaseArray cases[3] = {a, a, a};
  std::reverse(cases[1].element + 1, cases[1].element + 1 + n);
  const CaseArray before[3] = {cases[0], cases[1], cases[2]};
  int16_t rounds[3], halves[3], div[3], scan[3];
  int16_t allRounds[3], allHalves[3], allDiv[3], allScan[3];
  CaseCounts three[3];
  CountRoundsBatch(cases, 3, n, rounds, form);
  PairHalfHalvesBatch(cases, 3, n, halves, form);
  PairDivCountBatch(cases, 3, n, div, form);
  PairScanCountBatch(cases, 3, n, scan, form);
  AllCountsBatch(cases, 3, n, {allRounds, allHalves, allDiv, allScan}, form);
  form.allCountsBatch(cases, 3, n, three);
  for (int k = 0; k < 3; ++k) {
    CaseArray work = cases[k];
    EXPECT_EQ(rounds[k], literal::CountRounds(work, n)) << label << ", case " << k;
    EXPECT_EQ(halves[k], n + literal::BoundedPairScan(cases[k], n)) << label << ", case " << k;
    EXPECT_EQ(div[k], literal::PairDivCount(cases[k], n)) << label << ", case " << k;
    EXPECT_EQ(scan[k], literal::PairScanCount(cases[k], n)) << label << ", case " << k;
    ExpectAllCountsOf(cases[k], n, {allRounds[k], allHalves[k], allDiv[k], allScan[k]}, three[k],
                      label + ", case " + std::to_string(k));
    for (int i = 0; i <= kMaxSize; ++i) EXPECT_EQ(cases[k].element[i], before[k].element[i]);
  }
}

// Every measure and its literal form give the same result on the case, and
// CountRounds leaves the same elements behind; none touches element 0 or
// the elements above n.
void ExpectSameAsLiteral(const MeasureForm& form, const std::vector<int>& values,
                         const std::string& caseLabel) {
  CaseArray a = Case(values);
  int n = static_cast<int>(values.size());
  const std::string label = std::string(form.name) + ", " + caseLabel;
  EXPECT_EQ(BoundedPairScan(a, n, form), literal::BoundedPairScan(a, n)) << label;
  EXPECT_EQ(PairHalfCount(a, n, form), literal::PairHalfCount(a, n)) << label;
  EXPECT_EQ(
      PairHalfCount(a, n, form),
      real::RealDivide(real::RealFromInteger(PairHalfHalves(a, n, form)), real::RealFromInteger(2))
          .value)
      << label;
  EXPECT_EQ(PairDivCount(a, n, form), literal::PairDivCount(a, n)) << label;
  EXPECT_EQ(PairScanCount(a, n, form), literal::PairScanCount(a, n)) << label;
  CaseArray fast = a, slow = a;
  EXPECT_EQ(CountRoundsCase(a, n, form), literal::CountRounds(slow, n)) << label;
  slow = a;
  EXPECT_EQ(CountRounds(fast, n, form), literal::CountRounds(slow, n)) << label;
  for (int i = 0; i <= kMaxSize; ++i)
    EXPECT_EQ(fast.element[i], slow.element[i]) << label << " " << i;
  ExpectCanariesKept(fast, n);
  ExpectBatchSameAsEach(form, a, n, label);
}

std::vector<int> Iota(int n, int first) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), first);
  return v;
}

std::vector<int> With(std::vector<int> v, std::initializer_list<std::pair<int, int>> changes) {
  for (auto [index, value] : changes) v[static_cast<size_t>(index)] = value;
  return v;
}

TEST(MeasuresAgainstLiteral, CasesWhereTheFormsCouldPart) {
  const std::vector<int> rows[] = {
      // equal pairs beyond the shrinking bound, and within it
      {5, 3, 5, 5, 1, 3},
      {1, 1, 2, 2, 3, 3},
      {1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 9},
      With(Iota(24, 1), {{0, 7}, {1, 7}, {2, 7}, {23, 24}, {22, 24}}),
      {4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1},
      // all equal; all distinct; at the sizes where the vectors end
      std::vector<int>(24, 7),
      std::vector<int>(8, -32768),
      std::vector<int>(9, 32767),
      std::vector<int>(17, 0),
      Iota(24, 1),
      Iota(16, 32752),
      Iota(8, -4),
      {5},
      // a pair at the first and the last element, at the first two, at the last two
      With(Iota(24, 100), {{23, 100}}),
      With(Iota(24, 100), {{1, 100}}),
      With(Iota(24, 100), {{23, 122}}),
      With(Iota(9, 100), {{8, 100}}),
      With(Iota(17, 100), {{16, 116}, {0, 101}}),
      // zeros, negative values, the ends of the 16-bit range
      {0, 0, 5, 0, 5, 0},
      {-1, -1, 3, -3, 3, -1},
      {-32768, -32768, 32767, 32767, 0, 0},
      {32767, 1, 32767, 1, 2, 2, 32767, 32767},
      {-5, -2, -9, 3, 0, 1, -2, -2, 3, 3},
      // values from 64 to 32767, and across 63 and 64
      {64, 32767, 64, 1000, 32767, 64, 200, 200, 16384, 8192},
      {63, 64, 63, 64, 1, 1, 65, 127, 128, 127},
      With(Iota(24, 30000), {{5, 30010}, {6, 30010}, {20, 30023}}),
      // around the byte forms: values that fit in bytes (-128..127) or in
      // 0..126, and just beyond; pairs 15, 16 and 23 apart (where the
      // bytes move across the halves of a vector)
      {126, 127, 126, 127, -128, -129, 128, -128, -1, 255, 126, 0},
      {-128, 127, -128, 127, 5, 5, -1, -1},
      {0, 126, 0, 126, 0, 126},
      With(Iota(10, 117), {{0, 126}}),
      With(Iota(24, 1), {{0, 50}, {23, 50}}),
      With(Iota(24, 1), {{3, 60}, {19, 60}, {2, 70}, {17, 70}}),
      With(Iota(22, 100), {{5, 127}, {6, 127}}),
      // the canary value inside the case
      {0x5A5A, 1, 0x5A5A, 2, 3, 4},
      // 16-bit wrap-around in the rounds: differences of negative start values
      {-32768, 32767, 1, 0, -1, 2},
      {32767, -32768, -1, 1, 32766, -32767, 0, 5},
      {-30000, 10000, 20000, 30000, -1, 0, 2767, 32767},
      // a zero behind positive values, at an odd size; a zero in front of
      // a value above 63
      {5, 3, 0},
      {0, 64},
  };
  for (const MeasureForm* form : FormsThatRunHere()) {
    for (const std::vector<int>& row : rows) {
      ExpectSameAsLiteral(
          *form, row,
          "case of size " + std::to_string(row.size()) + " starting " + std::to_string(row[0]));
    }
  }
}

TEST(MeasuresAgainstLiteral, RandomCases) {
  // Any values, values 1..9, values 1..32767 and values from a few, over
  // every size from 1 to 24.
  const uint64_t seed = 20240613;
  std::mt19937_64 gen(seed);
  const int kFew[] = {0, 1, 2, 63, 64, 32767, -1, -32768};
  const std::vector<const MeasureForm*> forms = FormsThatRunHere();
  for (int trial = 0; trial < 40000; ++trial) {
    int n = 1 + trial % kMaxSize;
    int kind = trial / kMaxSize % 4;
    std::vector<int> values(static_cast<size_t>(n));
    for (int& v : values) {
      uint64_t r = gen();
      v = kind == 0   ? static_cast<int16_t>(r)
          : kind == 1 ? static_cast<int>(1 + r % 9)
          : kind == 2 ? static_cast<int>(1 + r % 32767)
                      : kFew[r % 8];
    }
    for (const MeasureForm* form : forms) {
      ExpectSameAsLiteral(*form, values,
                          "seed " + std::to_string(seed) + " trial " + std::to_string(trial));
    }
    if (HasFailure()) break;
  }
}

// AllCountsBatch over batches longer than the part of them that the kernel
// takes at a time, and shorter ones, each case as the literal forms count
// it, and nothing written behind the last count.
TEST(AllCountsBatch, LongAndShortBatches) {
  std::mt19937_64 gen(77);
  const int kFew[] = {0, 1, 2, 63, 64, 127, 128, 32767, -1, -128, -129, -32768};
  for (const MeasureForm* form : FormsThatRunHere()) {
    for (int n = 1; n <= kMaxSize; ++n) {
      for (int count : {0, 1, 63, 64, 65, 200}) {
        std::vector<CaseArray> cases(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
          for (int i = 1; i <= n; ++i) {
            const uint64_t r = gen();
            // Cases of small positive values and cases of values from a few, mixed.
            cases[static_cast<size_t>(k)].element[i] =
                static_cast<int16_t>(k % 3 ? 1 + static_cast<int>(r % 9) : kFew[r % 12]);
          }
        }
        const size_t c = static_cast<size_t>(count);
        std::vector<int16_t> rounds(c + 1, -7), halves(c + 1, -7), div(c + 1, -7), scan(c + 1, -7);
        std::vector<CaseCounts> three(c);
        AllCountsBatch(cases.data(), count, n,
                       {rounds.data(), halves.data(), div.data(), scan.data()}, *form);
        form->allCountsBatch(cases.data(), count, n, three.data());
        const std::string label = std::string(form->name) + ", size " + std::to_string(n) +
                                  ", batch of " + std::to_string(count);
        for (int k = 0; k < count; ++k) {
          const size_t i = static_cast<size_t>(k);
          ExpectAllCountsOf(cases[i], n, {rounds[i], halves[i], div[i], scan[i]}, three[i],
                            label + ", case " + std::to_string(k));
        }
        EXPECT_TRUE(rounds[c] == -7 && halves[c] == -7 && div[c] == -7 && scan[c] == -7) << label;
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace experiment
