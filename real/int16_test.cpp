// The program's integer division: truncation and the 16-bit wrap, and the
// division by zero through the installed stop.
#include "real/int16.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace real {
namespace {

TEST(IntegerDivide, TruncatesAndWrapsIn16Bits) {
  struct {
    int16_t a, b, quotient, remainder;
  } cases[] = {
      {7, 2, 3, 1},           {-7, 2, -3, -1},         {7, -2, -3, 1},
      {5, 5, 1, 0},           {0, -3, 0, 0},           {-32768, 1, -32768, 0},
      {32767, -1, -32767, 0}, {-32768, -1, -32768, 0},  // the quotient 32768 does not fit and wraps
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntegerDivide(c.a, c.b), c.quotient) << c.a << " div " << c.b;
    EXPECT_EQ(IntegerModulo(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
  }
}

TEST(IntegerDivideDeathTest, ByZeroEndsTheProcessWith200) {
  EXPECT_EXIT(IntegerDivide(1, 0), testing::ExitedWithCode(200), "");
  EXPECT_EXIT(IntegerModulo(0, 0), testing::ExitedWithCode(200), "");
}

[[noreturn]] void StopWithMarker() { std::_Exit(77); }

TEST(IntegerDivideDeathTest, InstalledStopIsCalled) {
  EXPECT_EXIT(
      {
        SetIntegerDivideStop(StopWithMarker);
        IntegerModulo(5, 0);
      },
      testing::ExitedWithCode(77), "");
}

}  // namespace
}  // namespace real
