// The integer text rules written out once more, plainly and apart from
// textio, for the parsers' fuzz targets: what a text means, worked out in
// 64-bit and unbounded terms rather than the parser's bounded steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An integer text from the sign on (no leading blanks): a sign, then "$"
// and hex digits or decimal digits, up to the end of the text.
struct IntegerMeaning {
  bool syntaxOk = false;
  size_t badIndex = 0;  // syntax failure: 0-based index of the offending byte (size: more needed)
  size_t digitsStart = 0;  // index of the first digit
  bool hex = false;
  bool inRange = false;  // decimal: -2^31..2^31-1; hex: fits 32 bits
  uint32_t bits = 0;     // the value modulo 2^32, the sign applied
};

inline IntegerMeaning MeanInteger(std::string_view s) {
  IntegerMeaning m;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i < s.size() && s[i] == '$') {
    m.hex = true;
    ++i;
  }
  m.digitsStart = i;
  if (i == s.size()) {
    m.badIndex = i;
    return m;
  }
  // The magnitude exactly while it stays below 2^33; beyond that only
  // "too large" matters.
  uint64_t magnitude = 0;
  bool huge = false;
  for (; i < s.size(); ++i) {
    int d = m.hex ? HexDigit(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
    if (d < 0) {
      m.badIndex = i;
      return m;
    }
    magnitude = magnitude * (m.hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (magnitude >= (uint64_t{1} << 33)) {
      huge = true;
      magnitude = uint64_t{1} << 33;
    }
  }
  m.syntaxOk = true;
  if (m.hex) {
    m.inRange = !huge && magnitude <= 0xFFFFFFFFu;
  } else {
    m.inRange =
        !huge && (negative ? magnitude <= (uint64_t{1} << 31) : magnitude < (uint64_t{1} << 31));
  }
  uint32_t v = static_cast<uint32_t>(magnitude);
  m.bits = negative ? 0u - v : v;
  return m;
}

}  // namespace fuzz
