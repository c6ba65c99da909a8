// Conversions between text and numbers. Pure: no I/O and no stop. The
// parsers never fail: a refused text gives the value 0 and the 1-based
// position where the conversion failed. The formats give the number's text
// without padding; the writer pads it on the left up to its width.
#pragma once

#include <cstdint>
#include <string_view>

#include "real/real.h"

namespace textio {

struct IntegerParse {
  int32_t value = 0;
  uint16_t errorPos = 0;  // 0: success
};

struct RealParse {
  real::Real value;
  uint16_t errorPos = 0;  // 0: success
  // A number in the syntax below whose value or exponent lies beyond what
  // is read (errorPos then stands just behind the text, as it does for a
  // text that ends too soon).
  bool outOfRange = false;
};

// ParseInteger in every case; the inline form below handles the common
// one itself.
IntegerParse ParseIntegerGeneral(std::string_view text);

// Leading blanks (byte 32 only), an optional sign, then "$" and hexadecimal
// digits or decimal digits up to the end of the text. Decimal values must
// lie in -2^31..2^31-1; hexadecimal ones are 32 bits read as two's
// complement. The programs keep the low 16 bits (real::Wrap16).
inline IntegerParse ParseInteger(std::string_view text) {
  // A sign and 1 to 9 decimal digits, nothing else: always in range (the
  // value stays below 2^28 before each digit), so no check is needed.
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+');
  size_t n = text.size();
  if (n - i >= 1 && n - i <= 9) {
    uint32_t v = 0;
    for (size_t k = i; k < n; ++k) {
      uint32_t digit = static_cast<uint32_t>(static_cast<uint8_t>(text[k])) - '0';
      if (digit > 9) return ParseIntegerGeneral(text);
      v = 10 * v + digit;
    }
    IntegerParse ok;
    ok.value = static_cast<int32_t>(i == 1 && text[0] == '-' ? 0u - v : v);
    return ok;
  }
  return ParseIntegerGeneral(text);
}

// Leading blanks, an optional sign, digits with an optional point and
// fraction, an optional E/e exponent in the integer syntax above. The
// value is accumulated and scaled in the Real arithmetic.
RealParse ParseReal(std::string_view text);

// A number's text before padding: at most 53 bytes (a sign, 39 integer
// digits, a point and 11 decimals).
struct NumberText {
  char bytes[56];
  uint8_t length = 0;
  std::string_view view() const { return std::string_view(bytes, length); }
};

// The decimal digits of v, a minus sign in front of a negative value.
NumberText IntegerText(int32_t v);

// Fixed-point form with `decimals` digits after the point (above 11 taken
// as 11, below 0 as 0; 0 writes no point).
NumberText FixedText(real::Real x, int decimals);

// Exponent form: a blank or "-", the digits with a point after the first,
// "E", the exponent's sign and two digits. The significant digits are
// width - 6, at least 2 and at most 11.
NumberText ScientificText(real::Real x, int width);

}  // namespace textio
