// The line reader's plain kernel: one line of the common form, byte by
// byte, for the lines near the end of the bytes at hand and those that the
// word kernels leave.
#pragma once

#include <algorithm>
#include <cstdint>

#include "textio/text_bytes.h"

namespace textio::kernels {

// One line of the common form at p: an optional sign, 1 to 9 digits (and
// no more than width bytes in all), CR and LF, all before end. Gives the
// byte behind the LF and the value, or nullptr for any other line. Kept
// out of line: the line reader's loop is quicker without its registers.
__attribute__((noinline)) static const uint8_t* TakeShortIntegerLine(const uint8_t* p,
                                                                     const uint8_t* end, int width,
                                                                     int32_t* value) {
  const uint8_t* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) {
    negative = *q == '-';
    ++q;
  }
  const uint8_t* digits = q;
  const uint8_t* digitsEnd = std::min(end, digits + 9);
  uint32_t v = 0;
  uint32_t digit;
  while (q < digitsEnd && (digit = static_cast<uint32_t>(*q) - '0') <= 9) {
    v = 10 * v + digit;
    ++q;
  }
  if (q == digits || q - p > width || end - q < 2 || q[0] != kCr || q[1] != kLf) return nullptr;
  *value = static_cast<int32_t>(negative ? 0u - v : v);
  return q + 2;
}

}  // namespace textio::kernels
