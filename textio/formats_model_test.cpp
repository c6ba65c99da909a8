// The fixed and exponent forms against an exact model over seeded random
// Reals of the whole range: the value comes from the stored bytes as an
// exact rational (GMP), the scaled value is taken from the Real arithmetic
// (the formats scale with it, so its rounding is part of the text), and the
// twelve digits, the cut, the rounding on one digit and the layout are
// worked out on decimal strings, written from the rules and not from the
// code under test.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "real/real.h"
#include "textio/convert.h"

namespace textio {
namespace {

using real::Real;

// The stored form: E, then significand bits 0..31 (low byte first), then
// bits 32..38 with the sign in the top bit; bit 39 is always 1.
mpq_class ExactMagnitude(const uint8_t bytes[6]) {
  if (bytes[0] == 0) return 0;
  mpz_class m = bytes[5] & 0x7F;
  for (int i = 4; i >= 1; --i) m = m * 256 + bytes[i];
  m += mpz_class(1) << 39;
  int power = bytes[0] - 168;
  mpq_class q(m);
  if (power >= 0) {
    q *= mpq_class(mpz_class(1) << power);
  } else {
    q /= mpq_class(mpz_class(1) << -power);
  }
  return q;
}

mpq_class ExactMagnitude(Real a) {
  uint8_t bytes[6];
  real::EncodeReal(a, bytes);
  return ExactMagnitude(bytes);
}

struct Digits {
  bool negative = false;
  std::string d;  // twelve digits, d[0] the leading one
  int e = 0;
};

int FloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

Digits Expansion(const uint8_t bytes[6]) {
  Digits x;
  x.negative = (bytes[5] & 0x80) != 0 && bytes[0] != 0;
  if (bytes[0] == 0) {
    x.d = std::string(12, '0');
    return x;
  }
  int k = bytes[0] - 128;  // 2^(k-1) <= |x| < 2^k
  x.e = FloorDiv(77 * k + 5, 256);
  if (x.e == -39) x.e = -38;
  uint8_t magnitudeBytes[6];
  for (int i = 0; i < 6; ++i) magnitudeBytes[i] = bytes[i];
  magnitudeBytes[5] &= 0x7F;
  Real s = real::ScaleByPowerOfTen(real::DecodeReal(magnitudeBytes), -x.e).value;
  if (ExactMagnitude(s) < 1) {
    s = real::RealTimesTen(s).value;
    --x.e;
  }
  mpq_class rest = ExactMagnitude(s);
  for (int i = 0; i < 12; ++i) {
    mpz_class digit = rest.get_num() / rest.get_den();  // floor: rest >= 0
    x.d += static_cast<char>('0' + digit.get_si());
    rest = (rest - mpq_class(digit)) * 10;
  }
  return x;
}

// n digits kept (11 at most), rounded up when digit n is 5 or more.
void Round(Digits& x, int n) {
  if (n > 11) n = 11;
  bool up = x.d[n] >= '5';
  std::string kept = x.d.substr(0, n);
  if (up) {
    int i = n - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept = "1";
      ++x.e;
    }
  }
  x.d = kept + std::string(12 - kept.size(), '0');
}

char At(const Digits& x, int i) { return i >= 0 && i < 12 ? x.d[i] : '0'; }

std::string ModelFixed(const uint8_t bytes[6], int decimals) {
  if (decimals > 11) decimals = 11;
  if (decimals < 0) decimals = 0;
  Digits x = Expansion(bytes);
  int n = x.e + 1 + decimals;
  if (n < 0) {
    x.d = std::string(12, '0');
  } else {
    Round(x, n);
  }
  std::string t = x.negative ? "-" : "";
  if (x.e < 0) {
    t += '0';
  } else {
    for (int i = 0; i <= x.e; ++i) t += At(x, i);
  }
  if (decimals > 0) {
    t += '.';
    for (int j = 1; j <= decimals; ++j) t += At(x, x.e + j);
  }
  return t;
}

std::string ModelScientific(const uint8_t bytes[6], int width) {
  int n = width - 6;
  if (n < 2) n = 2;
  if (n > 11) n = 11;
  Digits x = Expansion(bytes);
  Round(x, n);
  std::string t = x.negative ? "-" : " ";
  t += x.d[0];
  t += '.';
  t += x.d.substr(1, n - 1);
  t += 'E';
  t += x.e < 0 ? '-' : '+';
  int mag = x.e < 0 ? -x.e : x.e;
  t += static_cast<char>('0' + mag / 10);
  t += static_cast<char>('0' + mag % 10);
  return t;
}

// Random stored forms: every exponent byte equally likely (zero included),
// random significand bits, and half of them with a significand near a
// decimal boundary's neighbours: all ones or all zeros below a random bit.
void RandomBytes(std::mt19937_64& gen, uint8_t bytes[6]) {
  uint64_t bits = gen();
  if (gen() % 2 == 0) {
    int low = static_cast<int>(gen() % 39);
    uint64_t mask = (uint64_t{1} << low) - 1;
    bits = gen() % 2 ? (bits | mask) : (bits & ~mask);
  }
  bytes[0] = static_cast<uint8_t>(gen());
  for (int i = 1; i <= 5; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * (i - 1)));
}

TEST(FormatsModel, FixedAndExponentFormsOfRandomReals) {
  const uint64_t seed = 20261220;
  std::mt19937_64 gen(seed);
  int failures = 0;
  auto expect = [&](int trial, const char* form, Real x, int arg, const std::string& actual,
                    const std::string& expected) {
    if (actual == expected) return;
    ADD_FAILURE() << "seed " << seed << " trial " << trial << ": " << form << "("
                  << real::RealHex(x) << ", " << arg << ") gave " << actual << ", expected "
                  << expected;
    ++failures;
  };
  for (int trial = 0; trial < 20000 && failures < 10; ++trial) {
    uint8_t bytes[6];
    RandomBytes(gen, bytes);
    Real x = real::DecodeReal(bytes);
    for (int decimals = -1; decimals <= 12; ++decimals) {
      expect(trial, "FixedText", x, decimals, std::string(FixedText(x, decimals).view()),
             ModelFixed(bytes, decimals));
    }
    for (int width : {0, 5, 7, 8, 9, 12, 16, 17, 20}) {
      expect(trial, "ScientificText", x, width, std::string(ScientificText(x, width).view()),
             ModelScientific(bytes, width));
    }
  }
}

// The model itself on values whose texts are known by hand.
TEST(FormatsModel, ModelAgreesWithWorkedValues) {
  struct Row {
    Real x;
    int decimals;
    const char* fixed;
  };
  auto quotient = [](Real a, int b) { return real::RealDivide(a, real::RealFromInteger(b)).value; };
  auto parsed = [](const char* text) { return ParseReal(text).value; };
  const Row rows[] = {
      {parsed("3.5"), 2, "3.50"},
      {parsed("1234.5"), 2, "1234.50"},
      {parsed("0.125"), 2, "0.13"},
      {parsed("0.1"), 3, "0.100"},
      {quotient(real::RealFromInteger(2), 3), 3, "0.667"},
      {parsed("9.9995"), 3, "10.000"},
      {parsed("-0.001"), 2, "-0.00"},
      {parsed("2.5"), 0, "3"},
      {parsed("123456.7890123"), 6, "123456.789010"},
      {parsed("1E20"), 2, "100000000000000000000.00"},
      {quotient(parsed("253.5"), 100), 2, "2.53"},
      {quotient(parsed("1235.5"), 100), 2, "12.35"},
  };
  for (const Row& r : rows) {
    uint8_t bytes[6];
    real::EncodeReal(r.x, bytes);
    EXPECT_EQ(ModelFixed(bytes, r.decimals), r.fixed) << real::RealHex(r.x);
  }
  const std::pair<const char*, const char*> exponentRows[] = {
      {"0.5", " 5.0E-01"},   {"12.25", " 1.2E+01"}, {"0", " 0.0E+00"},
      {"-0.96", "-9.6E-01"}, {"0.996", " 1.0E+00"}, {"123456", " 1.2E+05"},
  };
  for (const auto& [text, expected] : exponentRows) {
    uint8_t bytes[6];
    real::EncodeReal(parsed(text), bytes);
    EXPECT_EQ(ModelScientific(bytes, 5), expected) << text;
  }
}

}  // namespace
}  // namespace textio
