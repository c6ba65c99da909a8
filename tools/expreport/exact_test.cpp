// Tests of the exact means, with GMP as the model: the big-integer
// operations against mpz, the expected means against their definitions in
// mpq and against the average over every case, the decimal text against a
// rounding written from its definition, and the interval test against
// (E - mean)^2 > h^2 in mpq with expected values placed on, just inside
// and just outside the boundary. Random cases come from fixed seeds, which
// failures print.
#include "tools/expreport/exact.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tools/expreport/statistics.h"

namespace expreport {
namespace exact {
namespace {

// ---------------------------------------------------------------------------
// Between the Natural and GMP

mpz_class ToMpz(const Natural& a) {
  mpz_class z;
  mpz_import(z.get_mpz_t(), a.limbs.size(), -1, sizeof(uint32_t), 0, 0, a.limbs.data());
  return z;
}

Natural FromMpz(const mpz_class& v) {  // v >= 0
  Natural z;
  z.limbs.resize((mpz_sizeinbase(v.get_mpz_t(), 2) + 31) / 32);
  size_t count = 0;
  mpz_export(z.limbs.data(), &count, -1, sizeof(uint32_t), 0, 0, v.get_mpz_t());
  z.limbs.resize(count);
  return z;
}

// num / den in lowest terms, the form every mpq operation wants.
mpq_class Ratio(const mpz_class& num, const mpz_class& den) {
  mpq_class q(num, den);
  q.canonicalize();
  return q;
}

// The fraction's value, whatever its terms.
mpq_class ToMpq(const Fraction& x) {
  const mpq_class q = Ratio(ToMpz(x.num), ToMpz(x.den));
  return x.negative ? mpq_class(-q) : q;
}

// num / den with these very terms (not reduced); den > 0.
Fraction FromTerms(const mpz_class& num, const mpz_class& den) {
  Fraction x;
  x.negative = num < 0;
  x.num = FromMpz(abs(num));
  x.den = FromMpz(den);
  return x;
}

Fraction FromMpq(const mpq_class& q) { return FromTerms(q.get_num(), q.get_den()); }

mpz_class MpzOf(uint64_t v) { return mpz_class(std::to_string(v)); }
mpz_class MpzOf(int64_t v) { return mpz_class(std::to_string(v)); }

// The one form of a value: no leading zero limb.
bool IsNormal(const Natural& a) { return a.limbs.empty() || a.limbs.back() != 0; }

// A random number below 2^bits.
mpz_class RandomBits(std::mt19937_64& random, int bits) {
  mpz_class z = 0;
  for (int i = 0; i < bits; i += 64) z = (z << 64) + MpzOf(static_cast<uint64_t>(random()));
  mpz_class below;
  mpz_fdiv_r_2exp(below.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
  return below;
}

// A number of `count` limbs drawn mostly from the patterns that carries
// and borrows run through: 0, 1, the top bit alone, all ones.
mpz_class PatternLimbs(std::mt19937_64& random, int count) {
  static const uint32_t kPatterns[] = {0, 1, 0x80000000u, 0xFFFFFFFFu};
  mpz_class z = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t pick = random() % 6;
    const uint32_t limb = pick < 4 ? kPatterns[pick] : static_cast<uint32_t>(random());
    z = (z << 32) + limb;
  }
  return z;
}

// ---------------------------------------------------------------------------
// The Natural

TEST(ExactNatural, FromUint64) {
  const uint64_t values[] = {0, 1, 0xFFFFFFFFu, uint64_t{1} << 32, uint64_t{1} << 63, UINT64_MAX};
  for (uint64_t v : values) {
    const Natural a = NaturalFromUint64(v);
    EXPECT_EQ(ToMpz(a), MpzOf(v)) << v;
    EXPECT_TRUE(IsNormal(a)) << v;
  }
  EXPECT_TRUE(IsZero(NaturalFromUint64(0)));
}

TEST(ExactNatural, OperationsMatchGmp) {
  const uint32_t smalls[] = {0, 1, 2, 10, 0xFFFFFFFFu};
  const uint64_t seed = 1001;
  std::mt19937_64 random(seed);
  for (int iteration = 0; iteration < 4000; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " iteration " + std::to_string(iteration));
    const mpz_class a = PatternLimbs(random, static_cast<int>(random() % 15));
    // Every fourth b shares a's top limbs, so that compare and divide meet
    // nearly equal operands.
    mpz_class b = PatternLimbs(random, static_cast<int>(random() % 15));
    if (iteration % 4 == 0) {
      const mpz_class up = PatternLimbs(random, 1);
      b = a + up - PatternLimbs(random, 1);
    }
    if (b < 0) b = -b;
    const uint32_t m = random() % 2 ? smalls[random() % 5] : static_cast<uint32_t>(random());
    const Natural x = FromMpz(a);
    const Natural y = FromMpz(b);
    SCOPED_TRACE("a " + a.get_str(16) + " b " + b.get_str(16) + " m " + std::to_string(m));

    const int order = Compare(x, y);
    EXPECT_EQ(order, a < b ? -1 : a > b ? 1 : 0);
    EXPECT_EQ(x == y, a == b);
    EXPECT_EQ(x != y, a != b);

    const Natural results[] = {Add(x, y), order >= 0 ? Subtract(x, y) : Subtract(y, x),
                               Multiply(x, y), MultiplySmall(x, m)};
    const mpz_class expected[] = {a + b, abs(a - b), a * b, a * m};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ToMpz(results[i]), expected[i]) << "operation " << i;
      EXPECT_TRUE(IsNormal(results[i])) << "operation " << i;
    }

    if (b != 0) {
      const Division d = Divide(x, y);
      EXPECT_EQ(ToMpz(d.quotient), a / b);
      EXPECT_EQ(ToMpz(d.remainder), a % b);
      EXPECT_TRUE(IsNormal(d.quotient) && IsNormal(d.remainder));
    }
    EXPECT_EQ(DigitsText(x), a.get_str());
  }
}

TEST(ExactNatural, DivideAtItsEdges) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"0", "7"},                                                           // nothing to divide
      {"6", "7"},                                                           // below the divisor
      {"7", "7"},                                                           // equal
      {"340282366920938463463374607431768211455", "1"},                     // 2^128 - 1 by 1
      {"340282366920938463463374607431768211456", "18446744073709551616"},  // 2^128 / 2^64
      {"340282366920938463463374607431768211455", "18446744073709551617"},  // remainder 0
      {"340282366920938463463374607431768211456", "340282366920938463463374607431768211455"},
  };
  for (const Case& c : cases) {
    const mpz_class a(c.a), b(c.b);
    const Division d = Divide(FromMpz(a), FromMpz(b));
    EXPECT_EQ(ToMpz(d.quotient), a / b) << c.a << " / " << c.b;
    EXPECT_EQ(ToMpz(d.remainder), a % b) << c.a << " / " << c.b;
  }
}

TEST(ExactNatural, PowerMatchesGmp) {
  const uint32_t bases[] = {0, 1, 2, 10, 65535, 65536, 0xFFFFFFFFu};
  const int exponents[] = {0, 1, 2, 24, 100};
  for (uint32_t base : bases) {
    for (int e : exponents) {
      mpz_class expected;
      mpz_pow_ui(expected.get_mpz_t(), MpzOf(uint64_t{base}).get_mpz_t(),
                 static_cast<unsigned long>(e));
      const Natural z = Power(base, e);
      EXPECT_EQ(ToMpz(z), expected) << base << "^" << e;
      EXPECT_TRUE(IsNormal(z)) << base << "^" << e;
    }
  }
}

// ---------------------------------------------------------------------------
// The expected means

// k (1 - (1 - 1/k)^n), in mpq.
mpq_class DistinctByDefinition(int k, int n) {
  const mpq_class miss = 1 - mpq_class(1, k);
  mpq_class power = 1;
  for (int i = 0; i < n; ++i) power *= miss;
  return k * (1 - power);
}

// n - n (n - 1) / (2k), in mpq.
mpq_class PairScanByDefinition(int k, int n) { return mpq_class(n) - Ratio(n * (n - 1), 2 * k); }

// Lowest terms, no minus sign on zero: the form the Expected functions
// promise, which makes == on them equality of values.
void ExpectCanonical(const Fraction& x, const mpq_class& value, const std::string& where) {
  EXPECT_EQ(x.negative, value < 0) << where;
  EXPECT_EQ(ToMpz(x.num), abs(value.get_num())) << where;
  EXPECT_EQ(ToMpz(x.den), value.get_den()) << where;
  EXPECT_TRUE(IsNormal(x.num) && IsNormal(x.den)) << where;
}

std::vector<std::pair<int, int>> ChosenSizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int k : {1, 2, 10, 32, 32767, 65536}) {
    for (int n : {1, 2, 3, 6, 7, 23, 24}) sizes.push_back({k, n});
  }
  const uint64_t seed = 2002;
  std::mt19937_64 random(seed);
  for (int i = 0; i < 300; ++i)
    sizes.push_back({1 + static_cast<int>(random() % 65536), 1 + static_cast<int>(random() % 30)});
  return sizes;
}

TEST(ExactExpected, DistinctIsTheDefinitionInLowestTerms) {
  for (const auto& [k, n] : ChosenSizes()) {
    ExpectCanonical(ExpectedDistinct(k, n), DistinctByDefinition(k, n),
                    "k " + std::to_string(k) + " n " + std::to_string(n));
  }
  // Worked by hand.
  EXPECT_EQ(ToMpq(ExpectedDistinct(2, 2)), mpq_class(3, 2));
  EXPECT_EQ(ToMpq(ExpectedDistinct(10, 6)), mpq_class(468559, 100000));
  EXPECT_EQ(ToMpq(ExpectedDistinct(1, 24)), mpq_class(1));
  EXPECT_EQ(ToMpz(ExpectedDistinct(65536, 24).den), mpz_class(1) << 368);
}

TEST(ExactExpected, PairScanIsTheDefinitionInLowestTerms) {
  for (const auto& [k, n] : ChosenSizes()) {
    ExpectCanonical(ExpectedPairScan(k, n), PairScanByDefinition(k, n),
                    "k " + std::to_string(k) + " n " + std::to_string(n));
  }
  // Worked by hand: negative when n > 2k + 1, zero at n = 2k + 1.
  struct Case {
    int k, n;
    const char* value;
  };
  const Case cases[] = {
      {1, 6, "-9"},    {1, 3, "0"},       {2, 5, "0"},
      {2, 24, "-114"}, {32, 24, "123/8"}, {65536, 24, "393147/16384"},
      {65536, 1, "1"}, {1, 1, "1"},
  };
  for (const Case& c : cases) {
    const Fraction x = ExpectedPairScan(c.k, c.n);
    EXPECT_EQ(x, FromMpq(mpq_class(c.value))) << c.k << " " << c.n;
  }
}

TEST(ExactExpected, MatchTheAverageOverEveryCase) {
  for (int k = 1; k <= 4; ++k) {
    for (int n = 1; n <= 6; ++n) {
      // Every case of n values from 0..k-1 as the digits of c in base k.
      mpz_class distinctTotal = 0, scanTotal = 0, count = 0;
      std::vector<int> a(static_cast<size_t>(n), 0);
      for (bool more = true; more;) {
        int distinct = 0, equalPairs = 0;
        for (int i = 0; i < n; ++i) {
          bool seen = false;
          for (int j = 0; j < i; ++j) {
            if (a[j] == a[i]) {
              seen = true;
              ++equalPairs;
            }
          }
          distinct += !seen;
        }
        distinctTotal += distinct;
        scanTotal += n - equalPairs;
        count += 1;
        more = false;
        for (int i = 0; i < n && !more; ++i) {
          more = ++a[static_cast<size_t>(i)] < k;
          if (!more) a[static_cast<size_t>(i)] = 0;
        }
      }
      EXPECT_EQ(ToMpq(ExpectedDistinct(k, n)), Ratio(distinctTotal, count)) << k << " " << n;
      EXPECT_EQ(ToMpq(ExpectedPairScan(k, n)), Ratio(scanTotal, count)) << k << " " << n;
    }
  }
}

// ---------------------------------------------------------------------------
// The decimal text

// |x| 10^d split into its whole part and the rest; the rest from one half
// up adds one. The digits get a point before the last d and a minus sign
// when x < 0 and the rounded value is not 0.
std::string RoundedText(const mpq_class& x, int decimals) {
  mpz_class ten;
  mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
  const mpq_class y = abs(x) * ten;
  mpz_class whole;
  mpz_fdiv_q(whole.get_mpz_t(), y.get_num_mpz_t(), y.get_den_mpz_t());
  if (y - whole >= mpq_class(1, 2)) whole += 1;
  std::string digits = whole.get_str();
  while (digits.size() < static_cast<size_t>(decimals) + 1) digits = "0" + digits;
  if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
  return (x < 0 && whole != 0 ? "-" : "") + digits;
}

TEST(ExactDecimalText, ChosenFractions) {
  struct Case {
    const char* num;  // a leading "-" makes the fraction negative, "-0" too
    const char* den;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      // Exactly half a unit of the last decimal: away from zero.
      {"177", "32", 4, "5.5313"},
      {"-177", "32", 4, "-5.5313"},
      {"1", "20000", 4, "0.0001"},
      {"-1", "20000", 4, "-0.0001"},
      {"5", "2", 0, "3"},
      {"-5", "2", 0, "-3"},
      {"1", "2", 0, "1"},
      {"-1", "2", 0, "-1"},
      {"1", "8", 2, "0.13"},
      {"-1", "8", 2, "-0.13"},
      // Just below and just above half a unit.
      {"17699999", "3200000", 4, "5.5312"},
      {"17700001", "3200000", 4, "5.5313"},
      {"1", "20001", 4, "0.0000"},
      {"1", "19999", 4, "0.0001"},
      // Values that round to zero carry no minus sign.
      {"-1", "30000", 4, "0.0000"},
      {"-49999", "1000000000", 4, "0.0000"},
      {"-1", "3", 0, "0"},
      {"0", "7", 4, "0.0000"},
      {"-0", "1", 4, "0.0000"},
      // Rounding carries into a new digit.
      {"19999", "20000", 4, "1.0000"},
      {"199999", "20000", 4, "10.0000"},
      {"-199999", "20000", 4, "-10.0000"},
      {"19", "2", 0, "10"},
      // Terms beyond 64 bits, and not in lowest terms.
      {"177000000000000000000000000000000000000000", "32000000000000000000000000000000000000000", 4,
       "5.5313"},
      {"340282366920938463463374607431768211456", "1", 4,
       "340282366920938463463374607431768211456.0000"},
      {"1", "340282366920938463463374607431768211456", 4, "0.0000"},
      {"-340282366920938463463374607431768211457", "680564733841876926926749214863536422912", 0,
       "-1"},  // (2^128 + 1) / 2^129: a hair above one half
      {"340282366920938463463374607431768211455", "680564733841876926926749214863536422912", 0,
       "0"},  // a hair below
      // Other numbers of decimals; below 0 is 0.
      {"2", "3", 0, "1"},
      {"2", "3", 1, "0.7"},
      {"2", "3", 10, "0.6666666667"},
      {"22", "7", 20, "3.14285714285714285714"},
      {"1", "3", -1, "0"},
  };
  for (const Case& c : cases) {
    const bool negative = c.num[0] == '-';
    Fraction x;
    x.negative = negative;
    x.num = FromMpz(mpz_class(c.num + (negative ? 1 : 0)));
    x.den = FromMpz(mpz_class(c.den));
    EXPECT_EQ(DecimalText(x, c.decimals), c.text) << c.num << "/" << c.den;
    EXPECT_EQ(RoundedText(ToMpq(x), c.decimals < 0 ? 0 : c.decimals), c.text)
        << "the model, " << c.num << "/" << c.den;
  }
}

TEST(ExactDecimalText, RandomFractionsMatchGmp) {
  const uint64_t seed = 3003;
  std::mt19937_64 random(seed);
  for (int iteration = 0; iteration < 4000; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " iteration " + std::to_string(iteration));
    const int decimals = static_cast<int>(random() % 13);
    mpz_class num, den;
    if (iteration % 3 == 0) {
      // Exactly half a unit: (2m + 1) / (2 10^d), its terms times c.
      mpz_class ten;
      mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
      const mpz_class c = RandomBits(random, static_cast<int>(random() % 300)) + 1;
      num = (2 * RandomBits(random, static_cast<int>(random() % 200)) + 1) * c;
      den = 2 * ten * c;
    } else {
      num = RandomBits(random, static_cast<int>(random() % 420));
      den = RandomBits(random, 1 + static_cast<int>(random() % 420)) + 1;
    }
    if (random() % 2) num = -num;
    const Fraction x = FromTerms(num, den);
    EXPECT_EQ(DecimalText(x, decimals), RoundedText(Ratio(num, den), decimals))
        << num.get_str() << "/" << den.get_str() << " to " << decimals;
  }
}

TEST(ExactDecimalText, AgreesWithTheInt64Form) {
  const int64_t edges[] = {0, 1, -1, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  const uint64_t seed = 4004;
  std::mt19937_64 random(seed);
  for (int iteration = 0; iteration < 4000; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " iteration " + std::to_string(iteration));
    // Terms of every size, from one digit to 63 bits.
    const int64_t num =
        iteration < 36 ? edges[iteration % 6] : static_cast<int64_t>(random()) >> (random() % 64);
    const int64_t den = iteration < 36 ? (iteration / 6 % 2 ? INT64_MAX : 3)
                                       : static_cast<int64_t>(random() >> (2 + random() % 62)) + 1;
    const int decimals = static_cast<int>(random() % 7);
    EXPECT_EQ(DecimalText(FractionFromInt64(num, static_cast<uint64_t>(den)), decimals),
              expreport::DecimalText(num, den, decimals))
        << num << "/" << den << " to " << decimals;
  }
}

// ---------------------------------------------------------------------------
// The interval

struct Totals {
  uint64_t cases = 0;
  int64_t sum = 0;
  uint64_t sumSq = 0;
};

// The totals of counts given as {count, how many cases have it}, as the
// report adds them.
Totals TotalsOf(const std::vector<std::pair<int64_t, uint64_t>>& counts) {
  Totals t;
  for (const auto& [value, times] : counts) {
    t.cases += times;
    t.sum += value * static_cast<int64_t>(times);
    t.sumSq += static_cast<uint64_t>(value * value) * times;
  }
  return t;
}

mpq_class MeanOf(const Totals& t, int scale) { return Ratio(MpzOf(t.sum), scale * MpzOf(t.cases)); }

// h^2 = 1.96^2 S / (scale^2 N^2 (N - 1)), S = N sumSq - sum^2.
mpq_class HalfWidthSquared(const Totals& t, int scale) {
  const mpz_class n = MpzOf(t.cases);
  const mpz_class s = n * MpzOf(t.sumSq) - MpzOf(t.sum) * MpzOf(t.sum);
  const mpz_class den = scale * scale * n * n * (n - 1);
  return mpq_class(49, 25) * mpq_class(49, 25) * Ratio(s, den);
}

// |E - mean| > h, in mpq.
bool OutsideByDefinition(const mpq_class& e, const Totals& t, int scale) {
  if (t.cases < 2) return false;
  const mpq_class d = e - MeanOf(t, scale);
  return d * d > HalfWidthSquared(t, scale);
}

TEST(ExactOutsideInterval, ChosenTotals) {
  struct Case {
    int scale;
    std::vector<std::pair<int64_t, uint64_t>> counts;
    const char* expected;
    bool outside;
  };
  const Case cases[] = {
      // Fewer than 2 cases: never outside.
      {1, {}, "5", false},
      {1, {{4, 1}}, "100", false},
      // Equal counts: h = 0, only the mean itself is inside.
      {1, {{4, 10}}, "4", false},
      {1, {{4, 10}}, "40001/10000", true},
      {2, {{9, 3}}, "9/2", false},
      {2, {{9, 3}}, "4", true},
      // Counts 3 and 5: mean 4, h = 1.96, and the boundary is inside.
      {1, {{3, 1}, {5, 1}}, "4", false},
      {1, {{3, 1}, {5, 1}}, "149/25", false},
      {1, {{3, 1}, {5, 1}}, "59601/10000", true},
      {1, {{3, 1}, {5, 1}}, "51/25", false},
      {1, {{3, 1}, {5, 1}}, "20399/10000", true},
      // The same counts in halves.
      {2, {{6, 1}, {10, 1}}, "149/25", false},
      {2, {{6, 1}, {10, 1}}, "59601/10000", true},
      {2, {{6, 1}, {10, 1}}, "20399/10000", true},
      // Negative counts and expected means.
      {1, {{-3, 1}, {-5, 1}}, "-149/25", false},
      {1, {{-3, 1}, {-5, 1}}, "-59601/10000", true},
      {1, {{-3, 1}, {-5, 1}}, "-51/25", false},
      {1, {{-3, 1}, {-5, 1}}, "-20399/10000", true},
      // The expected mean on the other side of zero from the mean 1.
      {1, {{0, 1}, {2, 1}}, "-24/25", false},
      {1, {{0, 1}, {2, 1}}, "-9601/10000", true},
      {1, {{-1, 1}, {1, 1}}, "-49/25", false},  // mean 0, h = 1.96
      {1, {{-1, 1}, {1, 1}}, "49/25", false},
      {1, {{-1, 1}, {1, 1}}, "-19601/10000", true},
      // About 10^12 cases: 499999000001 each of 0 and 2, so N - 1 = 999999^2,
      // mean 1 and h = 1.96 / 999999 = 49 / 24999975.
      {1, {{0, 499999000001}, {2, 499999000001}}, "25000024/24999975", false},
      {1, {{0, 499999000001}, {2, 499999000001}}, "25000025/24999975", true},
      {1, {{0, 499999000001}, {2, 499999000001}}, "24999926/24999975", false},
      {1, {{0, 499999000001}, {2, 499999000001}}, "24999925/24999975", true},
  };
  for (const Case& c : cases) {
    const Totals t = TotalsOf(c.counts);
    mpq_class e(c.expected);
    e.canonicalize();
    EXPECT_EQ(OutsideByDefinition(e, t, c.scale), c.outside) << "the model, " << c.expected;
    EXPECT_EQ(OutsideInterval(FromMpq(e), t.cases, t.sum, t.sumSq, c.scale), c.outside)
        << c.expected << " against " << t.cases << " cases, sum " << t.sum << ", sumSq " << t.sumSq
        << ", scale " << c.scale;
  }
}

// Random totals that real counts give (from a few counts and how many
// cases have each, up to about 10^12 cases), and expected means just
// inside and just outside the boundary: mean +- h rounded down and up to
// P binary places, P up to 400, in terms not reduced.
TEST(ExactOutsideInterval, RandomTotalsNearTheBoundary) {
  const uint64_t seed = 5005;
  std::mt19937_64 random(seed);
  for (int iteration = 0; iteration < 3000; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " iteration " + std::to_string(iteration));
    const int scale = 1 + static_cast<int>(random() % 2);
    std::vector<std::pair<int64_t, uint64_t>> counts;
    const int kinds = 1 + static_cast<int>(random() % 5);
    const uint64_t most = random() % 2 ? 20 : uint64_t{200000000000};
    for (int i = 0; i < kinds; ++i)
      counts.push_back({static_cast<int64_t>(random() % 1201) - 600, 1 + random() % most});
    const Totals t = TotalsOf(counts);
    if (t.cases < 2) continue;

    const int places = 1 + static_cast<int>(random() % 400);
    const mpz_class unit = mpz_class(1) << places;
    const mpq_class h2 = HalfWidthSquared(t, scale) * unit * unit;
    mpz_class floorH2, hLow;
    mpz_fdiv_q(floorH2.get_mpz_t(), h2.get_num_mpz_t(), h2.get_den_mpz_t());
    mpz_sqrt(hLow.get_mpz_t(), floorH2.get_mpz_t());  // floor(h 2^P)
    const mpq_class mean = MeanOf(t, scale);
    struct Placed {
      mpq_class e;
      bool outside;  // by construction
    };
    const Placed placed[] = {
        {mean + Ratio(hLow, unit), false},
        {mean - Ratio(hLow, unit), false},
        {mean + Ratio(hLow + 1, unit), true},
        {mean - Ratio(hLow + 1, unit), true},
    };
    for (const Placed& p : placed) {
      mpq_class e = p.e;
      e.canonicalize();
      ASSERT_EQ(OutsideByDefinition(e, t, scale), p.outside) << "the model";
      const mpz_class c = RandomBits(random, 64) + 1;
      const Fraction x = FromTerms(e.get_num() * c, e.get_den() * c);
      EXPECT_EQ(OutsideInterval(x, t.cases, t.sum, t.sumSq, scale), p.outside)
          << e.get_str() << " against " << t.cases << " cases, sum " << t.sum << ", sumSq "
          << t.sumSq << ", scale " << scale;
    }
  }
}

// Totals whose boundary is rational, so that E can sit on it: m cases each
// of a and b with m = (j^2 + 1) / 2, j odd, so N - 1 = j^2, mean
// (a + b) / (2 scale) and h = 1.96 |a - b| / (2 scale j). On the boundary
// is inside; a step of 2^-P either way decides.
TEST(ExactOutsideInterval, RandomTotalsOnTheBoundary) {
  const uint64_t seed = 6006;
  std::mt19937_64 random(seed);
  for (int iteration = 0; iteration < 2000; ++iteration) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " iteration " + std::to_string(iteration));
    const int scale = 1 + static_cast<int>(random() % 2);
    const uint64_t j = 2 * (random() % (random() % 2 ? 10 : 500000)) + 1;
    const uint64_t m = (j * j + 1) / 2;
    const int64_t a = static_cast<int64_t>(random() % 1201) - 600;
    const int64_t b = static_cast<int64_t>(random() % 1201) - 600;
    const Totals t = TotalsOf({{a, m}, {b, m}});
    const mpq_class mean = Ratio(MpzOf(a + b), 2 * scale);
    const mpq_class h = Ratio(49 * MpzOf(a > b ? a - b : b - a), 25 * 2 * scale * MpzOf(j));
    // Below 2^-21 < 2h whenever a != b, so a step inward stays inside.
    const mpq_class step = Ratio(1, mpz_class(1) << (22 + static_cast<int>(random() % 400)));
    struct Placed {
      mpq_class e;
      bool outside;
    };
    const bool spread = a != b;  // with h = 0 a step either way is outside
    const Placed placed[] = {
        {mean + h, false},       {mean - h, false},          {mean + h + step, true},
        {mean - h - step, true}, {mean + h - step, !spread}, {mean - h + step, !spread},
    };
    for (const Placed& p : placed) {
      mpq_class e = p.e;
      e.canonicalize();
      ASSERT_EQ(OutsideByDefinition(e, t, scale), p.outside) << "the model";
      EXPECT_EQ(OutsideInterval(FromMpq(e), t.cases, t.sum, t.sumSq, scale), p.outside)
          << e.get_str() << " against " << t.cases << " cases, sum " << t.sum << ", sumSq "
          << t.sumSq << ", scale " << scale;
    }
  }
}

}  // namespace
}  // namespace exact
}  // namespace expreport
