// The four measures over any case of size 6 to 24 with any 16-bit values,
// each against its literal form (the plain loops of namespace literal),
// which must give the same result and leave the elements the same, in every
// form of the measures that the processor runs (forms.h). The
// case array sits at the very start of a heap block that ends right
// behind element n, so reading or writing any element above n is an
// address-sanitizer report; element 0, which shares the block's first
// bytes, is a canary that must never change and whose value must not
// change any result. Also: CountRounds gives 0..n (it ends within n
// rounds) and, for a case of positive values, the number of distinct
// values, with every element 0 afterwards; PairScanCount is n less the
// equal pairs; PairDivCount and PairHalfCount follow from BoundedPairScan
// as their contracts say; the measures that take the case as const leave
// it alone; AllCountsBatch gives the four of them in one pass. (The
// measures of one case are the batch forms over one case, so those run here
// too; the unit tests take them over several.)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "experiment/forms.h"
#include "experiment/measures.h"
#include "fuzz/check.h"
#include "real/int16.h"
#include "real/real.h"

namespace {

using experiment::CaseArray;

struct Results {
  int16_t rounds, bounded, pairDiv, pairScan;
  real::Real pairHalf;
  bool operator==(const Results& o) const {
    return rounds == o.rounds && bounded == o.bounded && pairDiv == o.pairDiv &&
           pairScan == o.pairScan && pairHalf == o.pairHalf;
  }
};

// A block of exactly n + 1 elements, seen as the case array.
struct GuardedCase {
  void* block;
  CaseArray* a;
  explicit GuardedCase(int n) : block(std::malloc(sizeof(int16_t) * static_cast<size_t>(n + 1))) {
    a = static_cast<CaseArray*>(block);
  }
  ~GuardedCase() { std::free(block); }
};

// The results of one form of the measures (nullptr: the literal loops);
// the elements after CountRounds go to `after`.
Results Measure(const experiment::MeasureForm* form, const int16_t* values, int n, int16_t canary,
                int16_t* after) {
  namespace literal = experiment::literal;
  GuardedCase g(n);
  int16_t* e = reinterpret_cast<int16_t*>(g.block);
  e[0] = canary;
  std::memcpy(e + 1, values, sizeof(int16_t) * static_cast<size_t>(n));
  Results r;
  const CaseArray& a = *g.a;
  r.bounded = form ? experiment::BoundedPairScan(a, n, *form) : literal::BoundedPairScan(a, n);
  r.pairDiv = form ? experiment::PairDivCount(a, n, *form) : literal::PairDivCount(a, n);
  r.pairScan = form ? experiment::PairScanCount(a, n, *form) : literal::PairScanCount(a, n);
  r.pairHalf = form ? experiment::PairHalfCount(a, n, *form) : literal::PairHalfCount(a, n);
  int16_t rounds = 0, halves = 0, pairDiv = 0, pairScan = 0;
  if (form) experiment::AllCountsBatch(&a, 1, n, {&rounds, &halves, &pairDiv, &pairScan}, *form);
  FUZZ_CHECK(std::memcmp(e + 1, values, sizeof(int16_t) * static_cast<size_t>(n)) == 0);
  r.rounds = form ? experiment::CountRounds(*g.a, n, *form) : literal::CountRounds(*g.a, n);
  FUZZ_CHECK(e[0] == canary);
  // The four counts in one pass are the four measures one by one.
  if (form) {
    FUZZ_CHECK(rounds == r.rounds && halves == n + r.bounded && pairDiv == r.pairDiv &&
               pairScan == r.pairScan);
  }
  std::memcpy(after, e + 1, sizeof(int16_t) * static_cast<size_t>(n));
  // A case of positive values ends with every element removed.
  if (std::all_of(values, values + n, [](int16_t v) { return v > 0; })) {
    FUZZ_CHECK(std::all_of(e + 1, e + 1 + n, [](int16_t v) { return v == 0; }));
  }
  return r;
}

}  // namespace

// Input: the size byte (6..24 from its value mod 19; its top bits pick the
// kind of values), then two bytes per element.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  const uint8_t sizeByte = in.Byte();
  const int n = 6 + sizeByte % 19;
  // Below 128 any 16-bit values; 128 to 191 values 1..63, the common kind of
  // test file; 192 and above values from a few, so that equal pairs, zeros,
  // negative values and the ends of the 16-bit range are not left to chance.
  constexpr int16_t kFew[] = {0, 1, 2, 63, 64, 32767, -1, -32768};
  int16_t values[experiment::kMaxSize];
  for (int i = 0; i < n; ++i) {
    uint16_t word = in.Word();
    if (sizeByte < 128) {
      values[i] = static_cast<int16_t>(word);
    } else if (sizeByte < 192) {
      values[i] = static_cast<int16_t>(1 + word % 63);
    } else {
      values[i] = kFew[word % 8];
    }
  }

  int16_t after[experiment::kMaxSize], literalAfter[experiment::kMaxSize];
  const Results r = Measure(nullptr, values, n, 0, literalAfter);
  const experiment::FormList built = experiment::BuiltForms();
  const experiment::Extensions has = experiment::ProcessorExtensions();
  for (int k = 0; k < built.count; ++k) {
    if (!experiment::RunsWith(built.entries[k], has)) continue;
    const experiment::MeasureForm* form = built.entries[k].form;
    FUZZ_CHECK(Measure(form, values, n, 0, after) == r);
    FUZZ_CHECK(std::memcmp(after, literalAfter, sizeof(int16_t) * static_cast<size_t>(n)) == 0);
    // Element 0 read anywhere would show as a change of some result.
    for (int16_t canary : {int16_t{-32768}, int16_t{1}, int16_t{32767}, values[0]}) {
      FUZZ_CHECK(Measure(form, values, n, canary, after) == r);
    }
  }

  FUZZ_CHECK(r.rounds >= 0 && r.rounds <= n);
  bool allPositive = true;
  for (int i = 0; i < n; ++i) allPositive = allPositive && values[i] > 0;
  if (allPositive) {
    FUZZ_CHECK(r.rounds == static_cast<int16_t>(std::set<int16_t>(values, values + n).size()));
  }

  int pairs = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) pairs += values[i] == values[j];
  FUZZ_CHECK(r.pairScan == real::Wrap16(n - pairs));

  const int c = r.bounded;
  FUZZ_CHECK(c <= n && c >= n - n * (n - 1));  // each scan drops c at most n - 1 times
  FUZZ_CHECK(r.pairDiv == real::Wrap16(c + (n - c) / 2));
  // (n - c) / 2 + c is a multiple of 1/2 far below 2^39: exact in a Real.
  const double half = (n - c) / 2.0 + c;
  FUZZ_CHECK(real::RealToDouble(r.pairHalf) == half);
  return 0;
}
