// The big-integer arithmetic behind the exact expected means: schoolbook
// addition, subtraction and multiplication on 32-bit limbs with 64-bit
// intermediates, and division one bit at a time (shift, compare,
// subtract), which is slow but plainly right at a few hundred bits.
#include "tools/expreport/exact.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace expreport {
namespace exact {

namespace {

constexpr uint64_t kLimbBase = uint64_t{1} << 32;

uint32_t Low32(uint64_t v) { return static_cast<uint32_t>(v); }

// Drops the leading zero limbs, which restores the one form of a value.
Natural Trimmed(Natural a) {
  while (!a.limbs.empty() && a.limbs.back() == 0) a.limbs.pop_back();
  return a;
}

size_t BitLength(const Natural& a) {
  if (a.limbs.empty()) return 0;
  size_t bits = 32 * a.limbs.size();
  for (uint32_t top = a.limbs.back(); (top & 0x80000000u) == 0; top <<= 1) --bits;
  return bits;
}

bool Bit(const Natural& a, size_t i) { return (a.limbs[i / 32] >> (i % 32)) & 1; }

// a := 2a + bit.
void ShiftInBit(Natural& a, bool bit) {
  uint32_t carry = bit ? 1 : 0;
  for (uint32_t& limb : a.limbs) {
    const uint32_t out = limb >> 31;
    limb = (limb << 1) | carry;
    carry = out;
  }
  if (carry != 0) a.limbs.push_back(carry);
}

// a := a / b, returning a mod b; b != 0.
uint32_t DivideSmallInPlace(Natural& a, uint32_t b) {
  uint64_t rest = 0;
  for (size_t i = a.limbs.size(); i-- > 0;) {
    const uint64_t cur = rest * kLimbBase + a.limbs[i];  // rest < b, so cur < b 2^32
    a.limbs[i] = Low32(cur / b);
    rest = cur % b;
  }
  a = Trimmed(std::move(a));
  return Low32(rest);
}

Natural AbsDifference(const Natural& a, const Natural& b) {
  return Compare(a, b) >= 0 ? Subtract(a, b) : Subtract(b, a);
}

Natural Square(const Natural& a) { return Multiply(a, a); }

uint64_t Magnitude(int64_t v) {
  return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

}  // namespace

Natural NaturalFromUint64(uint64_t v) {
  Natural z;
  z.limbs = {Low32(v), Low32(v >> 32)};
  return Trimmed(std::move(z));
}

int Compare(const Natural& a, const Natural& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

Natural Add(const Natural& a, const Natural& b) {
  const Natural& longer = a.limbs.size() >= b.limbs.size() ? a : b;
  const Natural& shorter = a.limbs.size() >= b.limbs.size() ? b : a;
  Natural z;
  z.limbs.resize(longer.limbs.size() + 1);
  uint64_t carry = 0;
  for (size_t i = 0; i < longer.limbs.size(); ++i) {
    const uint64_t other = i < shorter.limbs.size() ? shorter.limbs[i] : 0;
    const uint64_t sum = uint64_t{longer.limbs[i]} + other + carry;  // below 2^33
    z.limbs[i] = Low32(sum);
    carry = sum >> 32;
  }
  z.limbs.back() = Low32(carry);
  return Trimmed(std::move(z));
}

Natural Subtract(const Natural& a, const Natural& b) {
  Natural z;
  z.limbs.resize(a.limbs.size());
  uint64_t borrow = 0;
  for (size_t i = 0; i < a.limbs.size(); ++i) {
    const uint64_t other = (i < b.limbs.size() ? b.limbs[i] : 0) + borrow;
    borrow = a.limbs[i] < other ? 1 : 0;
    z.limbs[i] = Low32(borrow * kLimbBase + a.limbs[i] - other);
  }
  return Trimmed(std::move(z));
}

Natural MultiplySmall(const Natural& a, uint32_t b) {
  Natural z;
  z.limbs.resize(a.limbs.size() + 1);
  uint64_t carry = 0;
  for (size_t i = 0; i < a.limbs.size(); ++i) {
    const uint64_t product = uint64_t{a.limbs[i]} * b + carry;  // at most 2^64 - 2^32
    z.limbs[i] = Low32(product);
    carry = product >> 32;
  }
  z.limbs.back() = Low32(carry);
  return Trimmed(std::move(z));
}

Natural Multiply(const Natural& a, const Natural& b) {
  Natural z;
  z.limbs.assign(a.limbs.size() + b.limbs.size(), 0);
  for (size_t i = 0; i < a.limbs.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.limbs.size(); ++j) {
      // (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: the sum fits.
      const uint64_t t = uint64_t{a.limbs[i]} * b.limbs[j] + z.limbs[i + j] + carry;
      z.limbs[i + j] = Low32(t);
      carry = t >> 32;
    }
    z.limbs[i + b.limbs.size()] = Low32(carry);
  }
  return Trimmed(std::move(z));
}

Natural Power(uint32_t base, int exponent) {
  Natural z = NaturalFromUint64(1);
  for (int i = 0; i < exponent; ++i) z = MultiplySmall(z, base);
  return z;
}

Division Divide(const Natural& a, const Natural& b) {
  Division z;
  z.quotient.limbs.assign(a.limbs.size(), 0);
  // Long division in base 2: the remainder takes the bits of a from the
  // top and gives up b, making a quotient bit, whenever it reaches b.
  for (size_t i = BitLength(a); i-- > 0;) {
    ShiftInBit(z.remainder, Bit(a, i));
    if (Compare(z.remainder, b) >= 0) {
      z.remainder = Subtract(z.remainder, b);
      z.quotient.limbs[i / 32] |= uint32_t{1} << (i % 32);
    }
  }
  z.quotient = Trimmed(std::move(z.quotient));
  return z;
}

std::string DigitsText(const Natural& a) {
  std::string digits;
  Natural rest = a;
  do {
    digits.push_back(static_cast<char>('0' + DivideSmallInPlace(rest, 10)));
  } while (!IsZero(rest));
  std::reverse(digits.begin(), digits.end());
  return digits;
}

Fraction FractionFromInt64(int64_t num, uint64_t den) {
  Fraction z;
  z.negative = num < 0;
  z.num = NaturalFromUint64(Magnitude(num));
  z.den = NaturalFromUint64(den);
  return z;
}

Fraction ExpectedDistinct(int k, int n) {
  const uint32_t values = static_cast<uint32_t>(k);
  Fraction z;
  // In lowest terms already: a prime that divides k divides k^n but not
  // (k - 1)^n, so none divides both terms.
  z.num = Subtract(Power(values, n), Power(values - 1, n));
  z.den = Power(values, n - 1);
  return z;
}

Fraction ExpectedPairScan(int k, int n) {
  // n (2k - n + 1) / (2k); with k <= 2^16 and n < 2^31 the product stays
  // below 2^62 in magnitude.
  const int64_t num = int64_t{n} * (2 * int64_t{k} - n + 1);
  const uint64_t den = 2 * static_cast<uint64_t>(k);
  const uint64_t common = std::gcd(Magnitude(num), den);  // den > 0, so common > 0
  Fraction z;
  z.negative = num < 0;
  z.num = NaturalFromUint64(Magnitude(num) / common);
  z.den = NaturalFromUint64(den / common);
  return z;
}

std::string DecimalText(const Fraction& x, int decimals) {
  const int places = std::max(decimals, 0);
  // |x| 10^places rounded half up: floor((2 num 10^places + den) / (2 den)).
  const Natural twiceScaled = MultiplySmall(Multiply(x.num, Power(10, places)), 2);
  const Natural q = Divide(Add(twiceScaled, x.den), MultiplySmall(x.den, 2)).quotient;
  std::string digits = DigitsText(q);
  const size_t wanted = static_cast<size_t>(places) + 1;  // at least one digit before the point
  if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
  if (places > 0) digits.insert(digits.end() - places, '.');
  return (x.negative && !IsZero(q) ? "-" : "") + digits;
}

bool OutsideInterval(const Fraction& expected, uint64_t cases, int64_t sum, uint64_t sumSq,
                     int scale) {
  if (cases < 2) return false;
  const Natural n = NaturalFromUint64(cases);
  const Natural sumSize = NaturalFromUint64(Magnitude(sum));
  const Natural nSumSq = Multiply(n, NaturalFromUint64(sumSq));
  const Natural sumSquared = Square(sumSize);
  const Natural spread = Compare(nSumSq, sumSquared) > 0 ? Subtract(nSumSq, sumSquared) : Natural{};

  // scale E N - sum = (scale N num -+ |sum| den) / den, a difference of two
  // magnitudes when both terms have the same sign and a sum otherwise (a
  // zero term gives the other's magnitude either way, whatever its sign).
  const Natural meanTerm = Multiply(MultiplySmall(n, static_cast<uint32_t>(scale)), expected.num);
  const Natural sumTerm = Multiply(sumSize, expected.den);
  const Natural gap =
      expected.negative == (sum < 0) ? AbsDifference(meanTerm, sumTerm) : Add(meanTerm, sumTerm);

  // Both sides times den^2: gap^2 (N - 1) 10000 against 196^2 S den^2.
  const Natural left = MultiplySmall(Multiply(Square(gap), NaturalFromUint64(cases - 1)), 10000);
  const Natural right = MultiplySmall(Multiply(spread, Square(expected.den)), 196 * 196);
  return Compare(left, right) > 0;
}

}  // namespace exact
}  // namespace expreport
