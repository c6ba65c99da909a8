// ParseReal over any text of 0 to 255 bytes. A plain reading of the number
// syntax decides whether the text is a number; its value, worked out in
// long double from the digits, must match the Real result within the
// rounding of a few Real operations; a failure is allowed only where a
// limit of the conversion is reached (or nearly so), and every syntax
// failure names the right byte. Leading blanks move only the position.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "fuzz/integer_model.h"
#include "real/real.h"
#include "textio/convert.h"

namespace {

// Relative error allowed for the Real result: the conversion rounds at
// most about 45 times at 2^-40 each.
constexpr long double kTolerance = 1e-9L;
const long double kLargest = std::ldexp(2.0L - std::ldexp(1.0L, -39), 126);
const long double kSmallest = std::ldexp(1.0L, -128);

struct RealMeaning {
  bool syntaxOk = false;
  size_t badIndex = 0;  // syntax failure: the offending byte (size: more needed)
  bool negative = false;
  std::string digits;      // integer and fraction digits, in order
  size_t significant = 0;  // digits from the first nonzero one
  size_t fractionDigits = 0;
  bool hasExponent = false;
  size_t exponentDigits = 0;
  fuzz::IntegerMeaning exponent;
};

RealMeaning MeanReal(std::string_view s) {
  RealMeaning m;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) m.negative = s[i++] == '-';
  size_t integerDigits = 0;
  for (; i < s.size() && fuzz::IsDigit(s[i]); ++i, ++integerDigits) m.digits += s[i];
  bool point = i < s.size() && s[i] == '.';
  if (point) {
    for (++i; i < s.size() && fuzz::IsDigit(s[i]); ++i, ++m.fractionDigits) m.digits += s[i];
  }
  if (integerDigits == 0 && !point) {
    m.badIndex = i;  // the number needs a digit or a point here
    return m;
  }
  size_t first = m.digits.find_first_not_of('0');
  m.significant = first == std::string::npos ? 0 : m.digits.size() - first;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    m.hasExponent = true;
    std::string_view rest = s.substr(i + 1);
    m.exponent = fuzz::MeanInteger(rest);
    m.exponentDigits = rest.size() - m.exponent.digitsStart;
    if (!m.exponent.syntaxOk) {
      m.badIndex = i + 1 + m.exponent.badIndex;
      return m;
    }
    m.syntaxOk = true;
    return m;
  }
  if (i < s.size()) {
    m.badIndex = i;
    return m;
  }
  m.syntaxOk = true;
  return m;
}

long double ToLongDouble(real::Real r) {
  long double v = std::ldexp(static_cast<long double>(Sig(r)), Exp(r) - real::kBias);
  return Sign(r) ? -v : v;
}

bool ValidReal(real::Real r) {
  if (Exp(r) == 0) return Sig(r) == 0 && Sign(r) == 0;
  return Sig(r) >= real::kHidden && Sig(r) < real::kSigLimit && Sign(r) <= 1;
}

void CheckNumber(std::string_view text, size_t blanks, const RealMeaning& m, textio::RealParse p) {
  int32_t e = m.hasExponent ? static_cast<int32_t>(m.exponent.bits) : 0;
  bool exponentOk = !m.hasExponent || (m.exponent.inRange && e >= -63 && e <= 63);
  long long s = static_cast<long long>(e) - static_cast<long long>(m.fractionDigits);
  long double magnitudeM = m.digits.empty() ? 0 : std::strtold(m.digits.c_str(), nullptr);
  long double exact = 0;
  if (exponentOk && magnitudeM != 0) {
    exact = std::strtold((m.digits + "e" + std::to_string(s)).c_str(), nullptr);
  }
  bool clearlyInLimits = exponentOk && s <= 38 && s >= -74 &&
                         magnitudeM <= kLargest * (1 - kTolerance) &&
                         exact <= kLargest * (1 - kTolerance);
  bool nearLimits = exponentOk && s <= 38 && s >= -74 &&
                    magnitudeM <= kLargest * (1 + kTolerance) &&
                    exact <= kLargest * (1 + kTolerance);
  if (p.errorPos != 0) {
    FUZZ_CHECK(!clearlyInLimits);
    FUZZ_CHECK(p.errorPos >= blanks + 1 && p.errorPos <= text.size() + 1);
    return;
  }
  FUZZ_CHECK(nearLimits);
  long double got = ToLongDouble(p.value);
  if (real::IsZero(p.value)) {
    FUZZ_CHECK(exact < kSmallest * (1 + kTolerance));
  } else {
    FUZZ_CHECK(Sign(p.value) == (m.negative ? 1 : 0));
    FUZZ_CHECK(std::fabs(std::fabs(got) - exact) <= exact * kTolerance);
  }
}

void CheckAgainstRules(std::string_view text, textio::RealParse p) {
  FUZZ_CHECK(ValidReal(p.value));
  FUZZ_CHECK(p.errorPos <= text.size() + 1);
  if (p.errorPos != 0) FUZZ_CHECK(real::IsZero(p.value));

  size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  RealMeaning m = MeanReal(text.substr(blanks));
  if (m.syntaxOk) {
    CheckNumber(text, blanks, m, p);
    return;
  }
  FUZZ_CHECK(p.errorPos != 0);
  // Where no limit can be met before the offending byte, the position is
  // that byte's; after a limit failure it is the parser's own choice.
  bool noLimitBefore = m.significant <= 38 && m.fractionDigits <= 30 && m.exponentDigits <= 2;
  if (noLimitBefore) FUZZ_CHECK(p.errorPos == blanks + m.badIndex + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 255) return -1;  // a text field holds at most 255 bytes
  std::string_view text(reinterpret_cast<const char*>(data), size);
  textio::RealParse p = textio::ParseReal(text);
  CheckAgainstRules(text, p);

  size_t blanks = 0;
  while (blanks < size && text[blanks] == ' ') ++blanks;
  textio::RealParse bare = textio::ParseReal(text.substr(blanks));
  FUZZ_CHECK(bare.value == p.value);
  FUZZ_CHECK((bare.errorPos == 0) == (p.errorPos == 0));
  if (p.errorPos != 0) FUZZ_CHECK(p.errorPos == bare.errorPos + blanks);
  if (size < 255) {
    textio::RealParse q = textio::ParseReal(" " + std::string(text));
    FUZZ_CHECK(q.value == p.value);
    FUZZ_CHECK(q.errorPos == (p.errorPos == 0 ? 0 : p.errorPos + 1));
  }
  return 0;
}
