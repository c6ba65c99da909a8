// Exact expected means and their place against a measured mean. The
// expected mean per case of n uniform draws from k values is a fraction
// whose terms reach k^n (2^384 for k = 65536, n = 24), so it is held in
// big integers: a Natural of 32-bit limbs and a signed Fraction of two
// Naturals. Its decimal text and the interval test are exact. Pure and
// standard library only; the arithmetic is schoolbook, since a report
// needs it a few dozen times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace expreport {
namespace exact {

// A non-negative integer of any size: limbs[i] weighs 2^(32 i), and the
// last limb is never 0, so zero is the empty vector and equal values have
// equal limbs. Every operation below returns this form.
struct Natural {
  std::vector<uint32_t> limbs;
};

inline bool operator==(const Natural& a, const Natural& b) { return a.limbs == b.limbs; }
inline bool operator!=(const Natural& a, const Natural& b) { return a.limbs != b.limbs; }

Natural NaturalFromUint64(uint64_t v);
inline bool IsZero(const Natural& a) { return a.limbs.empty(); }

// -1, 0 or 1 as a is below, equal to or above b.
int Compare(const Natural& a, const Natural& b);

Natural Add(const Natural& a, const Natural& b);
Natural Subtract(const Natural& a, const Natural& b);  // requires a >= b
Natural MultiplySmall(const Natural& a, uint32_t b);
Natural Multiply(const Natural& a, const Natural& b);
Natural Power(uint32_t base, int exponent);  // base^exponent, exponent >= 0; 0^0 = 1

struct Division {
  Natural quotient;
  Natural remainder;  // below the divisor
};

// a = quotient * b + remainder; requires b != 0.
Division Divide(const Natural& a, const Natural& b);

// The decimal digits of a, no leading zeros ("0" for zero).
std::string DigitsText(const Natural& a);

// (-1)^negative * num / den, den > 0. The operations take any such terms
// (not only lowest ones, and a zero with negative set is zero); the
// Expected functions return lowest terms with negative false for zero, so
// == on their results is equality of the values.
struct Fraction {
  bool negative = false;
  Natural num;
  Natural den = NaturalFromUint64(1);
};

inline bool operator==(const Fraction& a, const Fraction& b) {
  return a.negative == b.negative && a.num == b.num && a.den == b.den;
}
inline bool operator!=(const Fraction& a, const Fraction& b) { return !(a == b); }

// num / den as a Fraction, as it stands (not reduced); requires den > 0.
Fraction FractionFromInt64(int64_t num, uint64_t den);

// The expected number of distinct values among n uniform draws from k
// values, k (1 - (1 - 1/k)^n) = (k^n - (k - 1)^n) / k^(n - 1): the
// expected subrounds per case. k >= 1, n >= 1; the terms take about
// n log2(k) bits.
Fraction ExpectedDistinct(int k, int n);

// n - n (n - 1) / (2k): the expected pairscan per case, negative when n
// exceeds 2k + 1. 1 <= k <= 65536, n >= 0.
Fraction ExpectedPairScan(int k, int n);

// x with `decimals` digits after the point (none and no point for 0;
// below 0 taken as 0), rounded half away from zero; a value that rounds
// to zero has no minus sign. For a fraction of int64 terms this is the
// text of expreport::DecimalText.
std::string DecimalText(const Fraction& x, int decimals);

// Whether `expected` lies strictly outside the 95 % interval of the mean
// of `cases` counts, mean +- 1.96 sqrt(S / (scale^2 N^2 (N - 1))), where
// N = cases, S = N sumSq - sum^2 and sum, sumSq are the totals of the
// counts and of their squares in units of 1/scale (scale >= 1, 2 for a
// measure counted in halves). Decided exactly as
// (scale E N - sum)^2 (N - 1) 10000 > 196^2 S. False below 2 cases; a
// negative S, which no real counts give, is taken as 0.
bool OutsideInterval(const Fraction& expected, uint64_t cases, int64_t sum, uint64_t sumSq,
                     int scale);

}  // namespace exact
}  // namespace expreport
