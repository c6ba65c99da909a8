// The exact spread and the decimal texts of the figures (see
// statistics.h): integer arithmetic throughout, in 128 bits.
#include "tools/expreport/statistics.h"

#include <cmath>

namespace expreport {

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

u128 SquareRootFloor(u128 x) {
  // Newton's iteration from above: falls monotonically to the floor.
  if (x < 2) return x;
  u128 r = static_cast<u128>(std::sqrt(static_cast<long double>(x))) + 2;
  for (;;) {
    const u128 next = (r + x / r) / 2;
    if (next >= r) break;
    r = next;
  }
  while (r * r > x) --r;
  while ((r + 1) * (r + 1) <= x) ++r;
  return r;
}

// round(sqrt(num / den)) for num >= 0, den > 0, halves up: the r with
// (2r - 1)^2 <= 4 num / den < (2r + 1)^2, that is (isqrt(4 num / den) + 1) / 2.
u128 RoundedSquareRoot(u128 num, u128 den) { return (SquareRootFloor(4 * num / den) + 1) / 2; }

std::string ScaledText(u128 v, int decimals) {
  std::string digits;
  for (; v > 0 || digits.size() <= static_cast<size_t>(decimals); v /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  return digits;
}

u128 PowerOfTen(int e) {
  u128 p = 1;
  while (e-- > 0) p *= 10;
  return p;
}

// S = N sumSq - sum^2, never negative (Cauchy-Schwarz).
u128 SpreadSum(uint64_t cases, int64_t sum, uint64_t sumSq) {
  return static_cast<u128>(cases) * sumSq - static_cast<u128>(i128{sum} * sum);
}

}  // namespace

std::string SdText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals) {
  if (cases < 2) return "";
  const u128 p = PowerOfTen(decimals);
  const u128 den = static_cast<u128>(cases) * (cases - 1) * scale * scale;
  return ScaledText(RoundedSquareRoot(SpreadSum(cases, sum, sumSq) * p * p, den), decimals);
}

std::string HalfWidthText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals) {
  if (cases < 2) return "";
  // (1.96 sqrt(S / (N^2 (N - 1))))^2 = 196^2 S / (10^4 N^2 (N - 1)).
  const u128 p = PowerOfTen(decimals);
  const u128 den = static_cast<u128>(cases) * cases * (cases - 1) * scale * scale * 10000;
  return ScaledText(RoundedSquareRoot(SpreadSum(cases, sum, sumSq) * 196 * 196 * p * p, den),
                    decimals);
}

std::string DecimalText(int64_t num, int64_t den, int decimals) {
  i128 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const bool negative = num < 0;
  const i128 magnitude = negative ? -i128{num} : i128{num};
  const i128 q = (2 * magnitude * scale + den) / (2 * i128{den});  // halves round up
  std::string digits;
  for (i128 v = q; v > 0 || digits.size() <= static_cast<size_t>(decimals); v /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  return (negative && q != 0 ? "-" : "") + digits;
}

}  // namespace expreport
