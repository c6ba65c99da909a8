// The reference reader's parser: test-file lines read straight from bytes
// in memory, by the rules of the programs' TextFile and ParseInteger but
// without their machinery. `end` is where the data end: the physical end or
// the first Ctrl-Z, behind which nothing is ever read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr size_t kFieldWidth = 10;

inline int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ParseInteger's value of the field [p, e): leading blanks, a sign, then
// "$" and hexadecimal digits or decimal digits to the end; 0 for any text
// that does not parse (the error position is not needed here).
inline int32_t FieldValue(const uint8_t* p, const uint8_t* e) {
  while (p < e && *p == ' ') ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == e) return 0;
  uint32_t v = 0;
  if (*p == '$') {
    if (++p == e) return 0;
    for (; p < e; ++p) {
      int digit = HexValue(*p);
      if (digit < 0 || (v >> 28) != 0) return 0;
      v = (v << 4) | static_cast<uint32_t>(digit);
    }
  } else {
    for (; p < e; ++p) {
      uint32_t digit = static_cast<uint32_t>(*p) - '0';
      if (digit > 9 || v >= (uint32_t{1} << 28)) return 0;
      v = 10 * v + digit;
    }
    if (v > (negative ? uint32_t{1} << 31 : (uint32_t{1} << 31) - 1)) return 0;
  }
  return static_cast<int32_t>(negative ? 0u - v : v);
}

// One line: the value of its first 10 bytes (up to the CR), then past the
// CR and an LF right behind it. At `end` the line is empty and gives 0.
inline int32_t ReadLineValue(const uint8_t*& p, const uint8_t* end) {
  const uint8_t* limit = end - p > static_cast<ptrdiff_t>(kFieldWidth) ? p + kFieldWidth : end;
  const uint8_t* q = p;
  while (q < limit && *q != kCr) ++q;
  int32_t value = FieldValue(p, q);
  while (q < end && *q != kCr) ++q;  // the rest of a longer line
  if (q < end) ++q;
  if (q < end && *q == kLf) ++q;
  p = q;
  return value;
}

}  // namespace bench
