// The report line's fixed fields: the code's low 8 bits in decimal, the
// location in hexadecimal.
#include "textio/report.h"

#include <gtest/gtest.h>

#include <string>

namespace textio {
namespace {

TEST(FormatReport, LowBitsOfTheCodeAndTheLocationInHex) {
  struct {
    int code;
    Location where;
    std::string expected;
  } cases[] = {
      {2, {Operation::kOpen, 2}, "Runtime error 002 at 0001:0002.\r\n"},
      {106, {Operation::kNumberToken, 0}, "Runtime error 106 at 0005:0000.\r\n"},
      {32, {Operation::kConsoleWrite, 32}, "Runtime error 032 at 0004:0020.\r\n"},
      {205, {Operation::kRealArithmetic, 0}, "Runtime error 205 at 0006:0000.\r\n"},
      // Only the low 8 bits of the code are shown.
      {256 + 5, {}, "Runtime error 005 at 0000:0000.\r\n"},
      {161, {Operation::kFill, 0xABCD}, "Runtime error 161 at 0002:ABCD.\r\n"},
  };
  for (const auto& c : cases) {
    ReportText r = FormatReport(c.code, c.where);
    EXPECT_EQ(std::string(r.bytes, r.length), c.expected);
  }
}

}  // namespace
}  // namespace textio
