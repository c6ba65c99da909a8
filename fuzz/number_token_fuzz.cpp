// ReadInteger and ReadReal over any bytes, cut into fills of any sizes.
// A plain reading of the token rules finds each token (separators skipped,
// then at most 32 or 64 bytes above 32); the parsers, fuzzed on their own,
// say whether it is a number. The reader must give that number and stop
// exactly behind the token, or, for a token that is no number, stop the
// run with 106 and its report. The stop is caught through stop_catch.h, so
// the real stop sequence runs up to its last call.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/memory_source.h"
#include "fuzz/stop_catch.h"
#include "textio/convert.h"
#include "textio/textfile.h"

namespace {

constexpr const char* kReport106 = "Runtime error 106 at 0005:0000.\r\n";

bool IsSeparator(uint8_t c) { return c <= 32 && c != 26; }

// The token that the next read takes, and where the read ends.
std::string_view NextToken(std::string_view data, size_t& pos, size_t limit) {
  while (pos < data.size() && IsSeparator(static_cast<uint8_t>(data[pos]))) ++pos;
  size_t start = pos;
  while (pos - start < limit && pos < data.size() && static_cast<uint8_t>(data[pos]) > 32) ++pos;
  return data.substr(start, pos - start);
}

// The outcome a read must have: a number (as 32 bits or a Real) or a stop.
struct Expected {
  bool stops = false;
  int32_t integer = 0;
  real::Real value;
};

Expected Expect(std::string_view token, bool isReal) {
  Expected e;
  if (token.empty()) return e;  // Ctrl-Z or the end: 0, no failure
  if (isReal) {
    textio::RealParse p = textio::ParseReal(token);
    e.stops = p.errorPos != 0;
    e.value = p.value;
  } else {
    textio::IntegerParse p = textio::ParseInteger(token);
    e.stops = p.errorPos != 0;
    e.integer = p.value;
  }
  return e;
}

}  // namespace

// Input: the fill sizes, a byte whose bits choose ReadInteger (0) or
// ReadReal (1) call by call, then the data. Reads go on until a stop or
// until the data is used up and one more read has given 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  std::vector<uint16_t> fillSizes = fuzz::TakeFillSizes(in);
  const uint8_t kinds = in.Byte();
  std::string_view data = in.Rest();

  fuzz::MemorySource source{data, std::move(fillSizes)};
  textio::TextFile f;
  textio::OpenSource(f, source.AsSource());
  size_t modelPos = 0;
  for (unsigned call = 0;; ++call) {
    const bool isReal = (kinds >> (call % 8)) & 1;
    const size_t before = modelPos;
    std::string_view token = NextToken(data, modelPos, isReal ? 64 : 32);
    Expected e = Expect(token, isReal);
    try {
      if (isReal) {
        real::Real v = textio::ReadReal(f);
        FUZZ_CHECK(v == e.value);
      } else {
        int32_t v = textio::ReadInteger(f);
        FUZZ_CHECK(v == e.integer);
      }
      FUZZ_CHECK(!e.stops);
    } catch (const fuzz::Stopped& s) {
      FUZZ_CHECK(e.stops);
      FUZZ_CHECK(s.code == 106);
      FUZZ_CHECK(fuzz::TakeStandardOutput() == kReport106);
      FUZZ_CHECK(source.Consumed(f) == modelPos);
      return 0;  // nothing of a program runs after its stop
    }
    FUZZ_CHECK(source.Consumed(f) == modelPos);
    if (token.empty()) {
      // Only separators were left before Ctrl-Z or the end.
      FUZZ_CHECK(modelPos == data.size() || data[modelPos] == 26);
      FUZZ_CHECK(textio::AtEnd(f));
      break;
    }
    FUZZ_CHECK(modelPos > before);
  }
  textio::CloseText(f);
  return 0;
}
