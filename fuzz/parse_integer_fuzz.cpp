// ParseInteger over any text of 0 to 255 bytes, held against the integer
// rules of integer_model.h: acceptance and value (modulo 2^32), the error
// position of every failure, and leading blanks, which may move the error
// position and nothing else.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/integer_model.h"
#include "textio/convert.h"

namespace {

size_t LeadingBlanks(std::string_view s) {
  size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  return k;
}

// The 0-based index of the first digit before `end` at which the value
// gets too large (decimal: it is 2^28 or more before the digit is added;
// hex: the digit pushes a bit out of 32), or `end` if none does. The
// digits are taken left to right, so such a digit fails before a bad byte
// behind it; with end = the text's size, the index stands for the range
// check at the end (position length + 1).
size_t RangeFailureIndex(std::string_view s, const fuzz::IntegerMeaning& m, size_t end) {
  uint64_t v = 0;
  for (size_t i = m.digitsStart; i < end; ++i) {
    if (m.hex) {
      v = v * 16 + static_cast<uint64_t>(fuzz::HexDigit(s[i]));
      if (v > 0xFFFFFFFFu) return i;
    } else {
      if (v >= (uint64_t{1} << 28)) return i;
      v = v * 10 + static_cast<uint64_t>(s[i] - '0');
    }
  }
  return end;
}

void CheckAgainstRules(std::string_view text, textio::IntegerParse p) {
  FUZZ_CHECK(p.errorPos <= text.size() + 1);
  if (p.errorPos != 0) FUZZ_CHECK(p.value == 0);

  size_t blanks = LeadingBlanks(text);
  std::string_view core = text.substr(blanks);
  fuzz::IntegerMeaning m = fuzz::MeanInteger(core);
  if (!m.syntaxOk) {
    FUZZ_CHECK(p.errorPos == blanks + RangeFailureIndex(core, m, m.badIndex) + 1);
  } else if (!m.inRange) {
    FUZZ_CHECK(p.errorPos == blanks + RangeFailureIndex(core, m, core.size()) + 1);
  } else {
    FUZZ_CHECK(p.errorPos == 0);
    FUZZ_CHECK(static_cast<uint32_t>(p.value) == m.bits);
  }
}

// Same value and success; a failure's position moves by the blanks.
void CheckBlankInvariance(std::string_view text, textio::IntegerParse p) {
  size_t blanks = LeadingBlanks(text);
  textio::IntegerParse bare = textio::ParseInteger(text.substr(blanks));
  FUZZ_CHECK(bare.value == p.value);
  FUZZ_CHECK((bare.errorPos == 0) == (p.errorPos == 0));
  if (p.errorPos != 0) FUZZ_CHECK(p.errorPos == bare.errorPos + blanks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 255) return -1;  // a text field holds at most 255 bytes
  std::string_view text(reinterpret_cast<const char*>(data), size);
  textio::IntegerParse p = textio::ParseInteger(text);
  CheckAgainstRules(text, p);
  CheckBlankInvariance(text, p);
  if (size < 255) {
    std::string padded = " " + std::string(text);
    textio::IntegerParse q = textio::ParseInteger(padded);
    CheckAgainstRules(padded, q);
    FUZZ_CHECK(q.value == p.value);
    FUZZ_CHECK(q.errorPos == (p.errorPos == 0 ? 0 : p.errorPos + 1));
  }
  return 0;
}
