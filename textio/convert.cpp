// Text to numbers and numbers to text. The parsers scan the syntax left to
// right and report the first byte that does not fit; ParseReal then builds
// the value digit by digit in the Real arithmetic. The formats cut a 12-digit
// decimal expansion of the value and round it on one digit.
#include "textio/convert.h"

namespace textio {
namespace {

using real::Fault;
using real::Real;
using real::Result;

constexpr int kExpansionDigits = 12;
constexpr int kMaxKept = 11;

struct Cursor {
  std::string_view text;
  size_t i = 0;
  bool AtEnd() const { return i >= text.size(); }
  uint8_t Peek() const { return static_cast<uint8_t>(text[i]); }
  uint16_t Position() const { return static_cast<uint16_t>(i + 1); }  // 1-based
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

int HexDigit(uint8_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

IntegerParse FailAt(const Cursor& c) {
  IntegerParse fail;
  fail.errorPos = c.Position();
  return fail;
}

// An integer from a sign on, up to the end of the text: the shared tail of
// ParseInteger and of the exponent of ParseReal. errorPos is 0 on success.
IntegerParse SignedInteger(Cursor& c) {
  bool negative = false;
  if (!c.AtEnd() && (c.Peek() == '+' || c.Peek() == '-')) {
    negative = c.Peek() == '-';
    ++c.i;
  }
  uint32_t v = 0;
  if (!c.AtEnd() && c.Peek() == '$') {
    ++c.i;
    if (c.AtEnd()) return FailAt(c);
    for (; !c.AtEnd(); ++c.i) {
      int digit = HexDigit(c.Peek());
      if (digit < 0 || (v >> 28) != 0) return FailAt(c);  // no 1 bit may leave the 32
      v = (v << 4) | static_cast<uint32_t>(digit);
    }
  } else {
    if (c.AtEnd()) return FailAt(c);
    for (; !c.AtEnd(); ++c.i) {
      if (!IsDigit(c.Peek()) || v >= (uint32_t{1} << 28)) return FailAt(c);
      v = 10 * v + (c.Peek() - '0');  // below 2^28 before, so below 2^32 after
    }
    uint32_t limit = negative ? uint32_t{1} << 31 : (uint32_t{1} << 31) - 1;
    if (v > limit) return FailAt(c);  // at the end: length + 1
  }
  if (negative) v = 0u - v;  // two's complement wrap, defined on unsigned
  IntegerParse ok;
  ok.value = static_cast<int32_t>(v);
  return ok;
}

void SkipBlanks(Cursor& c) {
  while (!c.AtEnd() && c.Peek() == ' ') ++c.i;
}

}  // namespace

IntegerParse ParseIntegerGeneral(std::string_view text) {
  Cursor c{text};
  SkipBlanks(c);
  return SignedInteger(c);
}

namespace {

// The parts of a decimal number that the syntax scan finds.
struct RealSyntax {
  bool negative = false;
  std::string_view digits;  // integer then fraction digits, the point removed
  size_t intDigits = 0;
  int fractionDigits = 0;
  int32_t exponent = 0;
  uint16_t errorPos = 0;
  bool exponentInRange = true;
};

size_t ScanDigits(Cursor& c) {
  size_t start = c.i;
  while (!c.AtEnd() && IsDigit(c.Peek())) ++c.i;
  return c.i - start;
}

RealSyntax ScanReal(std::string_view text, char* digitBuffer) {
  RealSyntax s;
  Cursor c{text};
  SkipBlanks(c);
  if (!c.AtEnd() && (c.Peek() == '+' || c.Peek() == '-')) s.negative = text[c.i++] == '-';
  size_t intStart = c.i;
  s.intDigits = ScanDigits(c);
  size_t fracStart = c.i;
  size_t fracDigits = 0;
  bool point = !c.AtEnd() && c.Peek() == '.';
  if (point) {
    fracStart = ++c.i;
    fracDigits = ScanDigits(c);
  }
  if (s.intDigits == 0 && !point) {
    s.errorPos = c.Position();  // a digit or the point is needed here
    return s;
  }
  if (!c.AtEnd() && (c.Peek() == 'E' || c.Peek() == 'e')) {
    ++c.i;
    IntegerParse e = SignedInteger(c);
    if (e.errorPos != 0) {
      s.errorPos = e.errorPos;
      return s;
    }
    s.exponent = e.value;
  } else if (!c.AtEnd()) {
    s.errorPos = c.Position();
    return s;
  }
  size_t n = 0;
  for (size_t k = 0; k < s.intDigits; ++k) digitBuffer[n++] = text[intStart + k];
  for (size_t k = 0; k < fracDigits; ++k) digitBuffer[n++] = text[fracStart + k];
  s.digits = std::string_view(digitBuffer, n);
  s.fractionDigits = static_cast<int>(fracDigits);
  return s;
}

RealParse RealFailure(std::string_view text) {
  // A limit failure: the position just behind the text.
  RealParse fail;
  fail.errorPos = static_cast<uint16_t>(text.size() + 1);
  fail.outOfRange = true;
  return fail;
}

}  // namespace

RealParse ParseReal(std::string_view text) {
  char digitBuffer[256];
  if (text.size() > 255) text = text.substr(0, 255);
  RealSyntax s = ScanReal(text, digitBuffer);
  if (s.errorPos != 0) {
    RealParse fail;
    fail.errorPos = s.errorPos;
    return fail;
  }
  if (s.exponent < -63 || s.exponent > 63) return RealFailure(text);
  int scale = s.exponent - s.fractionDigits;
  if (scale > 38 || scale < -74) return RealFailure(text);

  Real v;
  for (char d : s.digits) {
    Result tenfold = real::RealTimesTen(v);
    if (tenfold.fault != Fault::kNone) return RealFailure(text);
    Result sum = real::RealAdd(tenfold.value, real::RealFromInteger(d - '0'));
    if (sum.fault != Fault::kNone) return RealFailure(text);
    v = sum.value;
  }
  if (scale < -36) {
    Result first = real::ScaleByPowerOfTen(v, -36);
    if (first.fault != Fault::kNone) return RealFailure(text);
    v = first.value;
    scale += 36;
  }
  Result scaled = real::ScaleByPowerOfTen(v, scale);
  if (scaled.fault != Fault::kNone) return RealFailure(text);
  RealParse ok;
  ok.value = scaled.value;
  if (s.negative) ok.value = real::RealNegate(ok.value);
  return ok;
}

namespace {

void Append(NumberText& t, char c) { t.bytes[t.length++] = c; }

// Sign, 12 decimal digits and the decimal exponent e of a Real: the
// magnitude is d0.d1d2... x 10^e. The digits are cut, not rounded.
struct Expansion {
  bool negative = false;
  uint8_t digits[kExpansionDigits] = {};
  int e = 0;
};

int FloorDiv256(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

Expansion Expand(Real x) {
  Expansion ex;
  ex.negative = Sign(x) != 0;
  if (real::IsZero(x)) return ex;
  Real a = real::RealMagnitude(x);
  int k = Exp(a) - 128;  // 2^(k-1) <= a < 2^k
  int e = FloorDiv256(77 * k + 5);
  if (e == -39) e = -38;
  // The estimate keeps the scaled value within about 0.1..10, far from
  // the limits, so the scaling and the tenfold step cannot fail.
  Real s = real::ScaleByPowerOfTen(a, -e).value;
  if (real::RealCompare(s, real::RealFromInteger(1)) == real::Order::kLess) {
    s = real::RealTimesTen(s).value;
    --e;
  }
  ex.e = e;
  // s = sig * 2^-shift with 1 <= s < 16: an integer part and a binary
  // fraction of `shift` bits, exactly.
  int shift = real::kBias - Exp(s);
  uint64_t mask = (uint64_t{1} << shift) - 1;
  uint64_t integer = Sig(s) >> shift;
  uint64_t fraction = Sig(s) & mask;
  ex.digits[0] = static_cast<uint8_t>(integer);
  for (int i = 1; i < kExpansionDigits; ++i) {
    fraction *= 10;  // below 2^43
    ex.digits[i] = static_cast<uint8_t>(fraction >> shift);
    fraction &= mask;
  }
  return ex;
}

// Keeps n digits (11 at most), rounding on digit n alone. A carry out of
// the first digit leaves the single digit 1 and raises the exponent.
void RoundTo(Expansion& ex, int n) {
  if (n > kMaxKept) n = kMaxKept;
  bool up = ex.digits[n] >= 5;
  for (int i = n; i < kExpansionDigits; ++i) ex.digits[i] = 0;
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && ex.digits[i] == 9) ex.digits[i--] = 0;
  if (i >= 0) {
    ++ex.digits[i];
  } else {
    ex.digits[0] = 1;
    ++ex.e;
  }
}

char DigitAt(const Expansion& ex, int i) {
  return static_cast<char>('0' + (i >= 0 && i < kExpansionDigits ? ex.digits[i] : 0));
}

}  // namespace

NumberText IntegerText(int32_t v) {
  NumberText t;
  uint32_t mag = static_cast<uint32_t>(v);
  if (v < 0) {
    Append(t, '-');
    mag = 0u - mag;
  }
  char reversed[10];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  while (n > 0) Append(t, reversed[--n]);
  return t;
}

NumberText FixedText(Real x, int decimals) {
  if (decimals > kMaxKept) decimals = kMaxKept;
  if (decimals < 0) decimals = 0;
  Expansion ex = Expand(x);
  int n = ex.e + 1 + decimals;
  if (n < 0) {
    for (uint8_t& d : ex.digits) d = 0;
  } else {
    RoundTo(ex, n);
  }
  NumberText t;
  if (ex.negative) Append(t, '-');
  if (ex.e < 0) {
    Append(t, '0');
  } else {
    for (int i = 0; i <= ex.e; ++i) Append(t, DigitAt(ex, i));
  }
  if (decimals > 0) {
    Append(t, '.');
    for (int j = 1; j <= decimals; ++j) Append(t, DigitAt(ex, ex.e + j));
  }
  return t;
}

NumberText ScientificText(Real x, int width) {
  int n = width - 6;
  if (n < 2) n = 2;
  if (n > kMaxKept) n = kMaxKept;
  Expansion ex = Expand(x);
  RoundTo(ex, n);
  NumberText t;
  Append(t, ex.negative ? '-' : ' ');
  Append(t, DigitAt(ex, 0));
  Append(t, '.');
  for (int i = 1; i < n; ++i) Append(t, DigitAt(ex, i));
  Append(t, 'E');
  Append(t, ex.e < 0 ? '-' : '+');
  int mag = ex.e < 0 ? -ex.e : ex.e;
  Append(t, static_cast<char>('0' + mag / 10));
  Append(t, static_cast<char>('0' + mag % 10));
  return t;
}

}  // namespace textio
