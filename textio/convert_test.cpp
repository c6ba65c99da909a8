// The conversions against the cases that fix their behaviour: error
// positions, the 32-bit and Real limits, the digit cut and the single-digit
// rounding of the formats, and the halfway quotients of the averages.
#include "textio/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "real/int16.h"

namespace textio {
namespace {

using real::Real;

Real Int(int32_t v) { return real::RealFromInteger(v); }
// Takes the value without looking at the fault that RealDivide may report, so the divisor must not
// be zero; the calls here pass nonzero constants.
Real Quotient(Real a, Real b) { return real::RealDivide(a, b).value; }

// twice / 2, exact.
Real Halves(int32_t twice) { return Quotient(Int(twice), Int(2)); }

// Uses EXPECT because the ASSERT macros need a function that returns void. A refused text is
// therefore recorded as a failure and the caller goes on with the value 0.
Real Parsed(const std::string& text) {
  RealParse p = ParseReal(text);
  EXPECT_EQ(p.errorPos, 0) << text;
  return p.value;
}

TEST(ParseInteger, ValuesAndErrorPositions) {
  struct Case {
    std::string text;
    int32_t value;
    uint16_t pos;
  };
  // Positions are index + 1, so a text that ends too soon gives length + 1, as "-" gives 2. In
  // "$100000000" the first eight digits make v = 2^28, and the ninth, at index 9, would push a bit
  // out: position 10. Leading zeros cost nothing, so "$000000001" passes. "2684354559" gets
  // through the digit test, since 268435455 is still below 2^28, and fails only the final limit
  // check, hence 11.
  const Case cases[] = {
      // blanks and signs
      {"", 0, 1},
      {"   ", 0, 4},
      {" 5", 5, 0},
      {"5 ", 0, 2},
      {"+7", 7, 0},
      {"-", 0, 2},
      {"+", 0, 2},
      {"+-5", 0, 2},
      {"\t12", 0, 1},
      {"\t12 ", 0, 1},
      // bytes that do not fit
      {"12a", 0, 3},
      {"1.5", 0, 2},
      {"007", 7, 0},
      {"12\n7", 0, 3},
      // hexadecimal
      {"$1F", 31, 0},
      {"$1f", 31, 0},
      {"$", 0, 2},
      {"-$", 0, 3},
      {"$g", 0, 2},
      {"$100000000", 0, 10},
      {"$000000001", 1, 0},
      {"$FFFFFFFF", -1, 0},
      {"-$10", -16, 0},
      {"$FFFF", 65535, 0},
      {"-$80000000", INT32_MIN, 0},
      {"$80000000", INT32_MIN, 0},
      // the 32-bit limits of decimal digits
      {"2147483647", INT32_MAX, 0},
      {"2147483648", 0, 11},
      {"-2147483648", INT32_MIN, 0},
      {"-2147483649", 0, 12},
      {"9999999999", 0, 10},
      {"99999999999x", 0, 10},
      {"0000000000000000000000000000000012", 12, 0},
      {"268435455", 268435455, 0},
      {"2684354559", 0, 11},
      // v reaches 2^28 before the tenth digit: refused at that digit, even
      // though 2684354560 itself would fail only the 32-bit test behind it
      {"2684354560", 0, 10},
      {"-2684354560", 0, 11},
  };
  for (const Case& c : cases) {
    IntegerParse p = ParseInteger(c.text);
    EXPECT_EQ(p.value, c.value) << "'" << c.text << "'";
    EXPECT_EQ(p.errorPos, c.pos) << "'" << c.text << "'";
  }
}

// The inline form takes a sign and up to 9 digits itself and hands every
// other text on; both must give the same value and error position around
// its edges: no digit, 9 or 10 digits, a second sign, a blank, a letter.
TEST(ParseInteger, InlineFormAgreesWithTheGeneralOne) {
  const char* kStarts[] = {"", "+", "-", " ", " -", "--", "$", "-$"};
  // Seven single bytes with no terminator, matching the % 7 below. The '\0' is an ordinary byte
  // here because the parsers work from the length of the view; 'F' fits only behind a "$".
  const char kOthers[] = {'x', ' ', '+', '-', '.', '\0', 'F'};
  std::mt19937 gen(11);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text = kStarts[gen() % 8];
    // 0 to 11 digits, so the lengths fall on both sides of the 9-digit limit of the inline form.
    int digits = static_cast<int>(gen() % 12);
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + gen() % 10);
    // The + 1 lets the byte also land behind the last one. About one text in four gets such an
    // insertion.
    if (gen() % 4 == 0) text.insert(gen() % (text.size() + 1), 1, kOthers[gen() % 7]);
    IntegerParse inlined = ParseInteger(text);
    IntegerParse general = ParseIntegerGeneral(text);
    ASSERT_EQ(inlined.value, general.value) << "[" << text << "]";
    ASSERT_EQ(inlined.errorPos, general.errorPos) << "[" << text << "]";
  }
}

TEST(ParseInteger, CallersKeepTheLow16Bits) {
  struct Case {
    std::string text;
    int16_t stored;
  };
  // The parser checks only the 32-bit range; the cut to 16 bits comes afterwards and reports
  // nothing. 40000 becomes 40000 - 65536 = -25536, and 1234567890 is hexadecimal 499602D2, whose
  // low half 02D2 is 722.
  const Case cases[] = {
      {"32767", 32767}, {"32768", -32768}, {"65535", -1},
      {"$FFFF", -1},    {"$FFFFFFFF", -1}, {"40000", -25536},
      {"65536", 0},     {"-32769", 32767}, {"1234567890", 722},
  };
  for (const Case& c : cases)
    EXPECT_EQ(real::Wrap16(ParseInteger(c.text).value), c.stored) << c.text;
}

TEST(ParseReal, ErrorPositions) {
  struct Case {
    std::string text;
    uint16_t pos;
  };
  // The exponent is read with the same cursor as the digits before it, so its error positions
  // count from the start of the whole text: the g of "1e$g" is at 4. Blanks are skipped only at
  // the very front, which is why "- 1" fails at 2 and "1e 5" at 3.
  const Case cases[] = {
      {"", 1},    {"   ", 4},  {"-", 2},       {"+", 2},     {"1e", 3},   {"1e+", 4},
      {"1E-", 4}, {"e3", 1},   {"12.345 ", 7}, {"1..2", 3},  {"12,5", 3}, {"\t12", 1},
      {"1e$", 4}, {"1e$g", 4}, {"1e5x", 4},    {"1.5e", 5},  {"- 1", 2},  {"1e 5", 3},
      {"x", 1},   {"1x", 2},   {".x", 2},      {"1e1.5", 4}, {"+-1", 2},
  };
  for (const Case& c : cases) {
    RealParse p = ParseReal(c.text);
    EXPECT_EQ(p.errorPos, c.pos) << "'" << c.text << "'";
    EXPECT_TRUE(real::IsZero(p.value)) << "'" << c.text << "'";
  }
}

TEST(ParseReal, OutOfRangeIsToldFromATextThatEndsTooSoon) {
  struct Case {
    std::string text;
    bool outOfRange;
  };
  // "1e39" and "1e" both report length + 1, so the flag alone tells them apart. The refusals come
  // from different stages: "1e-70" from the exponent range, "1e39" from the scale, the forty nines
  // from the digit loop and "-3E+38" from the scaling itself. A value too small to store, such as
  // 1e-60, is no failure.
  const Case cases[] = {
      {"1e39", true},   {"-3E+38", true}, {"1e-70", true}, {std::string(40, '9'), true},
      {"1e", false},    {"1e$", false},   {"1.5e", false}, {"-", false},
      {"1.5e2", false}, {"1e-60", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseReal(c.text).outOfRange, c.outOfRange) << "'" << c.text << "'";
  }
}

TEST(ParseReal, Values) {
  Real twelve345 = Quotient(Int(12345), Int(1000));
  struct Case {
    std::string text;
    Real value;
  };
  // A point without digits is accepted and leaves the accumulator at zero, which covers ".", "-."
  // and ".e5". The exponent follows the integer syntax, so "$10" means 16.
  const Case cases[] = {
      {"12.345", twelve345},
      {" 12.345", twelve345},
      {"-12.5", Halves(-25)},
      {".5", Halves(1)},
      {"5.", Int(5)},
      {".", Real{}},
      {"-.", Real{}},
      {".e5", Real{}},
      {"1e3", Int(1000)},
      {"1E+3", Int(1000)},
      {"2.5E-1", Quotient(Int(25), Int(100))},
      {"-0", Real{}},
      {"-0.0e5", Real{}},
      {"1e$10", real::PowerOfTen(16)},
      {"1e-$1", Quotient(Int(1), Int(10))},
      {"0.7", Quotient(Int(7), Int(10))},
      {"+3", Int(3)},
      {"007.50", Halves(15)},
  };
  for (const Case& c : cases) {
    RealParse p = ParseReal(c.text);
    EXPECT_EQ(p.errorPos, 0) << "'" << c.text << "'";
    // The comparison is exact: 12345 scaled by 10^-3 must equal the quotient 12345 / 1000. The
    // message shows the stored form, where a difference in the last bit is visible.
    EXPECT_EQ(p.value, c.value) << "'" << c.text << "' gave " << real::RealHex(p.value)
                                << " expected " << real::RealHex(c.value);
  }
  // Digits of 0.7 to 16 places: 7/10 in the Real arithmetic.
  EXPECT_EQ(std::to_string(real::RealToDouble(Parsed("0.7"))).substr(0, 8), "0.700000");
  EXPECT_LT(real::RealToDouble(Parsed("0.7")), 0.7);
}

// Below s = -36 the scaling goes in two steps, by 10^-36 and then by the
// rest; a single step, or a split at another exponent, rounds differently.
// The stored forms are those of the two steps in the Real arithmetic.
TEST(ParseReal, TwoStepScalingBelowMinus36) {
  struct Case {
    std::string text;
    const char* stored;
  };
  // Here s is the exponent less the number of fraction digits. "2.05e-35" has the digits 205 and s
  // = -35 - 2 = -37, so it must give the same stored form as "205e-37".
  const Case cases[] = {
      // one step: s = -35 and -36
      {"1e-35", "#0CC3BF2DAD54"},
      {"1e-36", "#09699924242A"},
      // two steps: s = -37, -38, -39, -40, -42
      {"1e-37", "#065414EA1C08"},
      {"36e-37", "#0BDF56872019"},
      {"1.5e-36", "#091EE636367F"},
      {"205e-37", "#0D8EE44EFE59"},
      {"2.05e-35", "#0D8EE44EFE59"},
      {"1e-38", "#0253EDDCC759"},
      {"7e-38", "#05A94FE18E3E"},
      {"3e-39", "#01FF271EAB02"},
      {"12345e-40", "#094BF90E0A52"},
      {"99999e-42", "#065EE0901C08"},
  };
  for (const Case& c : cases) EXPECT_EQ(real::RealHex(Parsed(c.text)), c.stored) << c.text;
}

TEST(ParseReal, Limits) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The written exponent may span -63..63, but the scale left after subtracting the fraction
  // digits must lie in -74..38. So "0e39" is refused although its value is zero, while "0.1e39"
  // has scale 38 and passes. With 74 fraction zeros the scale is -74, with 75 it is one too low.
  // "1e$FFFFFFFF" is simply 1e-1.
  const Case cases[] = {
      {"1e63", false},
      {"1e64", false},
      {"1e-63", true},
      {"1e-64", false},
      {"0e39", false},
      {"0.1e39", true},
      {"1e38", true},
      {"1.8e38", false},
      {"1.7e38", true},
      {"2.9e-39", true},
      {"3e-39", true},
      {std::string(38, '9'), true},
      {std::string(39, '9'), false},
      {"0." + std::string(74, '0'), true},
      {"0." + std::string(75, '0'), false},
      {"1e99999999999", false},
      {"1e$FFFFFFFF", true},
  };
  for (const Case& c : cases) {
    RealParse p = ParseReal(c.text);
    EXPECT_EQ(p.errorPos == 0, c.ok) << c.text;
    if (!c.ok) {
      EXPECT_TRUE(real::IsZero(p.value)) << c.text;
    }
  }
  // Values below the smallest Real, about 2.94e-39, become zero without an error.
  EXPECT_EQ(Parsed("1e-63"), Real{});
  EXPECT_EQ(Parsed("2.9e-39"), Real{});
  EXPECT_FALSE(real::IsZero(Parsed("3e-39")));
  EXPECT_EQ(Parsed("0.1e39"), real::PowerOfTen(38));
  EXPECT_EQ(Parsed("1e38"), real::PowerOfTen(38));
  // The tolerance is one part in 10^11, room for the rounding that builds up over 38 digit steps.
  EXPECT_NEAR(real::RealToDouble(Parsed(std::string(38, '9'))), 1e38, 1e27);
}

TEST(IntegerText, Digits) {
  // INT32_MIN has no positive int32_t counterpart, so its magnitude is formed in unsigned
  // arithmetic. The 0 depends on the digit loop running at least once.
  const std::pair<int32_t, const char*> cases[] = {
      {6, "6"},
      {24, "24"},
      {-5, "-5"},
      {0, "0"},
      {-32768, "-32768"},
      {INT32_MIN, "-2147483648"},
      {INT32_MAX, "2147483647"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(IntegerText(v).view(), text) << v;
}

// The view points into a temporary NumberText, so the bytes are copied into a string before the
// expression ends.
std::string Fixed(Real x, int decimals) { return std::string(FixedText(x, decimals).view()); }
std::string Sci(Real x, int width) { return std::string(ScientificText(x, width).view()); }

TEST(Formats, WorkedExamples) {
  Real pi = Parsed("3.14159265358979");
  struct SciCase {
    Real x;
    int width;
    const char* text;
  };
  // Width 5 gives the minimum of two digits. For 0.996 the third digit rounds 9.9 up, the carry
  // leaves a single 1, and the exponent goes from -1 to 0.
  const SciCase sci[] = {
      {Halves(1), 5, " 5.0E-01"},       {Parsed("12.25"), 5, " 1.2E+01"},
      {Real{}, 5, " 0.0E+00"},          {Parsed("-0.96"), 5, "-9.6E-01"},
      {Parsed("0.996"), 5, " 1.0E+00"}, {Int(123456), 5, " 1.2E+05"},
      {pi, 10, " 3.142E+00"},           {pi, 17, " 3.1415926536E+00"},
      {pi, 20, " 3.1415926536E+00"},  // the writer pads to 20
      {Halves(199), 5, " 9.9E+01"},
  };
  for (const SciCase& c : sci) EXPECT_EQ(Sci(c.x, c.width), c.text) << c.text;

  struct FixedCase {
    Real x;
    int decimals;
    const char* text;
  };
  // The rounding digit has index n = e + 1 + decimals. For 0.05 with one decimal, e = -2 and n =
  // 0: the leading 5 carries into a new 1 and e becomes -1, giving "0.1". For 0.0004 with two
  // decimals n = -1, so the digits are cleared without rounding. The sign is taken before
  // rounding, hence "-0.00". For 123456.7890123 with six decimals n = 12 is capped at 11, so the
  // last decimal is a filled zero.
  const FixedCase fixed[] = {
      {Halves(7), 2, "3.50"},
      {Halves(2469), 2, "1234.50"},
      {Quotient(Int(1), Int(8)), 2, "0.13"},
      {Parsed("0.1"), 3, "0.100"},
      {Quotient(Int(2), Int(3)), 3, "0.667"},
      {Parsed("9.9995"), 3, "10.000"},
      {Parsed("-0.001"), 2, "-0.00"},
      {Halves(5), 0, "3"},
      {Halves(-5), 0, "-3"},
      {Parsed("123456.7890123"), 6, "123456.789010"},
      {real::PowerOfTen(20), 2, "100000000000000000000.00"},
      {Parsed("12.3456789"), 15, "12.34567890000"},
      {Parsed("0.004"), 2, "0.00"},
      {Parsed("0.0004"), 2, "0.00"},
      {Parsed("0.005"), 2, "0.01"},
      {Int(0), 2, "0.00"},
      // 99.5 scales to just below 9.95, so it rounds down, as in " 9.9E+01"
      {Parsed("99.5"), 0, "99"},
      {Parsed("9.5"), 0, "10"},
      {Parsed("0.5"), 0, "1"},
      {Parsed("0.4"), 0, "0"},
      {Parsed("0.05"), 1, "0.1"},
      {Int(7), -3, "7"},
  };
  for (const FixedCase& c : fixed) EXPECT_EQ(Fixed(c.x, c.decimals), c.text) << c.text;
}

TEST(Formats, SignificantDigitsFollowTheWidth) {
  Real pi = Parsed("3.14159265358979");
  for (int width = -5; width <= 8; ++width) EXPECT_EQ(Sci(pi, width), " 3.1E+00") << width;
  EXPECT_EQ(Sci(pi, 9), " 3.14E+00");
  for (int width = 17; width <= 40; ++width) EXPECT_EQ(Sci(pi, width), " 3.1415926536E+00");
}

TEST(Formats, LargestAndSmallestReals) {
  Real largest = real::MakeReal(real::kSigLimit - 1, 255, 0);
  Real smallest = real::MakeReal(real::kHidden, 1, 1);
  EXPECT_EQ(Sci(largest, 17), " 1.7014118346E+38");
  // The exponent estimate for this value is -39, which Expand raises to -38; the scaled value is
  // then about 0.29, and the tenfold step brings it to 2.9 and the exponent back to -39.
  EXPECT_EQ(Sci(smallest, 17), "-2.9387358771E-39");
  std::string big = Fixed(largest, 11);
  // Only 11 digits are kept; the places behind them are filled with zeros.
  EXPECT_EQ(big, "170141183460000000000000000000000000000.00000000000");
  EXPECT_EQ(Fixed(smallest, 11), "-0.00000000000");
}

TEST(Formats, ExperimentTotalsOverAHundred) {
  // Every integer total t / 100 prints as the digits of t with the point
  // before the last two.
  Real hundred = Int(100);
  for (int32_t t = 0; t <= 32767; ++t) {
    // Padding to three digits keeps one digit before the point: 5 becomes "005" and then "0.05".
    std::string digits = std::to_string(t);
    while (digits.size() < 3) digits.insert(0, "0");
    std::string expected =
        digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    ASSERT_EQ(Fixed(Quotient(Int(t), hundred), 2), expected) << t;
  }
  EXPECT_EQ(Fixed(Quotient(Int(-1), hundred), 2), "-0.01");
}

TEST(Formats, HalfwayQuotientsFollowTheArithmetic) {
  Real hundred = Int(100);
  struct Case {
    int32_t twice;  // the total times two
    const char* text;
  };
  // The result depends on which side of the half the scaled binary value falls, not on a tie rule:
  // 2471 / 200 = 12.355 gives 12.35, yet 2473 / 200 = 12.365 gives 12.37.
  const Case cases[] = {
      {2469, "12.35"}, {2471, "12.35"}, {2473, "12.37"}, {2475, "12.37"},
      {507, "2.53"},   {23, "0.11"},    {25, "0.13"},    {1, "0.01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed(Quotient(Halves(c.twice), hundred), 2), c.text) << c.twice << "/200";
  }
}

TEST(Formats, ExpansionAlwaysHasOneLeadingDigit) {
  // Over the whole exponent range the scaled value lands in 1..10, so the
  // first digit is 1 to 9 and the exponent matches the magnitude.
  std::mt19937_64 rng(20261220);
  for (int exp = 1; exp <= 255; ++exp) {
    for (int trial = 0; trial < 40; ++trial) {
      uint64_t sig = real::kHidden | (rng() & (real::kHidden - 1));
      // The first two trials pin both ends of each binary exponent, where the power-of-ten
      // estimate is under the most strain.
      if (trial == 0) sig = real::kHidden;
      if (trial == 1) sig = real::kSigLimit - 1;
      Real x = real::MakeReal(sig, static_cast<uint8_t>(exp), 0);
      std::string t = Sci(x, 17);
      // Index 0 is the sign column, so the leading digit stands at index 1.
      ASSERT_GE(t[1], '1') << real::RealHex(x) << " " << t;
      ASSERT_LE(t[1], '9') << real::RealHex(x) << " " << t;
      double printed = std::stod(t);
      double actual = real::RealToDouble(x);
      // A ratio is compared because the magnitudes run from about 1e-39 to 1e38. Eleven
      // significant digits keep the rounding error well inside 1e-9.
      ASSERT_NEAR(printed / actual, 1.0, 1e-9) << real::RealHex(x) << " " << t;
    }
  }
}

}  // namespace
}  // namespace textio
