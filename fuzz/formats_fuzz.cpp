// WriteFixed and WriteScientific over any Real, widths -5..300 and 0..20
// decimals, written through the real console output into a capturing
// destination. The text is blanks up to the width, then the number: in
// fixed form an optional minus, integer digits without a leading zero,
// and a point with exactly min(decimals, 11) digits; in exponent form a
// blank or minus, one digit, a point, width - 6 (2..11) digits in all, E
// and a signed two-digit exponent. Its length follows from that, at most
// 11 digits are significant, and its value lies within half a unit of
// the last place (plus the rounding of the Real scaling) of the Real.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "fuzz/stop_catch.h"
#include "real/real.h"
#include "textio/convert.h"
#include "textio/output.h"

namespace {

std::string written;

textio::IoStatus Capture(void*, const uint8_t* bytes, size_t count) {
  FUZZ_CHECK(count >= 1 && count <= textio::kOutputBufferSize);
  written.append(reinterpret_cast<const char*>(bytes), count);
  return textio::IoStatus{};
}

// The relative error of the twelve digits: a few Real roundings.
constexpr long double kScaleError = 1e-10L;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t CountDigits(std::string_view s, size_t from) {
  size_t i = from;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i - from;
}

// The number after the blanks, checked against the padding rule.
std::string_view Unpad(std::string_view text, int width) {
  size_t blanks = text.find_first_not_of(' ');
  FUZZ_CHECK(blanks != std::string_view::npos);
  std::string_view number = text.substr(blanks);
  size_t expected = std::max<size_t>(number.size(), width > 0 ? static_cast<size_t>(width) : 0);
  FUZZ_CHECK(text.size() == expected);
  return number;
}

// Digits after the first nonzero one, up to the given end, beyond the
// eleventh must be 0.
void CheckSignificant(std::string_view digits) {
  size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return;
  size_t seen = 0;
  for (size_t i = first; i < digits.size(); ++i) {
    if (digits[i] == '.') continue;
    if (++seen > 11) FUZZ_CHECK(digits[i] == '0');
  }
}

void CheckFixed(real::Real x, int width, int decimals, std::string_view text) {
  std::string_view number = Unpad(text, width);
  const int d = std::min(decimals, 11);
  size_t i = 0;
  const bool minus = number[0] == '-';
  if (minus) ++i;
  FUZZ_CHECK(minus == (Sign(x) == 1));
  size_t integerDigits = CountDigits(number, i);
  FUZZ_CHECK(integerDigits >= 1);
  FUZZ_CHECK(integerDigits == 1 || number[i] != '0');
  size_t length = i + integerDigits + (d > 0 ? 1 + static_cast<size_t>(d) : 0);
  FUZZ_CHECK(number.size() == length);
  if (d > 0) {
    FUZZ_CHECK(number[i + integerDigits] == '.');
    FUZZ_CHECK(CountDigits(number, i + integerDigits + 1) == static_cast<size_t>(d));
  }
  std::string_view digits = number.substr(i);
  CheckSignificant(digits);

  long double shown = std::strtold(std::string(digits).c_str(), nullptr);
  long double exact = std::fabs(static_cast<long double>(real::RealToDouble(x)));
  long double halfUnit = 0.5L * std::pow(10.0L, -d);
  // At most 11 significant digits: the last kept one may sit above the
  // decimals' place.
  long double halfSignificant = exact * 5e-11L;
  FUZZ_CHECK(std::fabs(shown - exact) <=
             std::max(halfUnit, halfSignificant) * (1 + 1e-9L) + exact * kScaleError);
}

void CheckScientific(real::Real x, int width, std::string_view text) {
  // The sign place may be a blank itself, so the core is cut by length.
  const int n = std::clamp(width - 6, 2, 11);
  const size_t core = static_cast<size_t>(n) + 6;
  FUZZ_CHECK(text.size() == std::max<size_t>(core, width > 0 ? static_cast<size_t>(width) : 0));
  FUZZ_CHECK(text.find_first_not_of(' ') >= text.size() - core);
  std::string_view number = text.substr(text.size() - core);
  FUZZ_CHECK(number[0] == (Sign(x) == 1 ? '-' : ' '));
  FUZZ_CHECK(IsDigit(number[1]) && number[2] == '.');
  FUZZ_CHECK(CountDigits(number, 3) == static_cast<size_t>(n - 1));
  size_t e = 3 + static_cast<size_t>(n - 1);
  FUZZ_CHECK(number[e] == 'E');
  FUZZ_CHECK(number[e + 1] == '+' || number[e + 1] == '-');
  FUZZ_CHECK(CountDigits(number, e + 2) == 2);

  const int exponent = (number[e + 2] - '0') * 10 + (number[e + 3] - '0');
  long double mantissa = std::strtold(std::string(number.substr(1, e - 1)).c_str(), nullptr);
  long double exact = std::fabs(static_cast<long double>(real::RealToDouble(x)));
  if (real::IsZero(x)) {
    FUZZ_CHECK(mantissa == 0 && exponent == 0 && number[e + 1] == '+');
    return;
  }
  FUZZ_CHECK(number[1] != '0');  // the first digit is significant
  long double shown = mantissa * std::pow(10.0L, number[e + 1] == '-' ? -exponent : exponent);
  long double halfUnit = 0.5L * std::pow(10.0L, -(n - 1)) * (shown / mantissa);
  FUZZ_CHECK(std::fabs(shown - exact) <= halfUnit * (1 + 1e-9L) + exact * kScaleError);
}

}  // namespace

// Input: the Real's exponent, 40 significand bits and sign, the width and
// the decimals.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  const uint8_t exp = in.Byte();
  uint64_t bits = 0;
  for (int i = 0; i < 5; ++i) bits |= uint64_t{in.Byte()} << (8 * i);
  const uint8_t flags = in.Byte();
  real::Real x;
  if (exp != 0) {
    x = real::MakeReal(real::kHidden | (bits & (real::kHidden - 1)), exp,
                       static_cast<uint8_t>(flags & 1));
  }
  const int width = -5 + in.Word() % 306;
  const int decimals = in.Byte() % 21;

  textio::Destination capture;
  capture.write = Capture;
  capture.charDevice = true;  // flushed at the end of every write operation
  try {
    textio::OpenConsoleOutput(capture);
    written.clear();
    textio::WriteFixed(x, width, decimals);
    CheckFixed(x, width, decimals, written);
    FUZZ_CHECK(
        std::string_view(written).substr(written.size() - textio::FixedText(x, decimals).length) ==
        textio::FixedText(x, decimals).view());
    written.clear();
    textio::WriteScientific(x, width);
    CheckScientific(x, width, written);
    textio::CloseConsoleOutput();
  } catch (const fuzz::Stopped& s) {
    std::fprintf(stderr, "a write stopped the run with %d\n", s.code);
    fuzz::Fail("the formats never stop", __FILE__, __LINE__);
  }
  return 0;
}
