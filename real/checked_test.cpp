// The stopping layer: faults of program arithmetic end the process with 205
// or 200 through the installed stop; good results pass through unchanged.
#include "real/checked.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace real {
namespace {

Real Largest() { return MakeReal(kSigLimit - 1, 255, 0); }

[[noreturn]] void StopWithMarker(int code) { std::_Exit(code + 1); }

TEST(CheckedArithmetic, FaultsEndTheProcessWithTheirCode) {
  EXPECT_EXIT(checked::RealAdd(Largest(), Largest()), testing::ExitedWithCode(205), "");
  EXPECT_EXIT(checked::RealSubtract(Largest(), MakeReal(kSigLimit - 1, 255, 1)),
              testing::ExitedWithCode(205), "");
  EXPECT_EXIT(checked::RealMultiply(Largest(), RealFromInteger(2)), testing::ExitedWithCode(205),
              "");
  EXPECT_EXIT(checked::RealDivide(RealFromInteger(1), Real{}), testing::ExitedWithCode(200), "");
  EXPECT_EXIT(checked::RealDivide(Largest(), MakeReal(kHidden, 1, 0)), testing::ExitedWithCode(205),
              "");
}

TEST(CheckedArithmetic, InstalledStopIsCalled) {
  EXPECT_EXIT(
      {
        SetArithmeticStop(StopWithMarker);
        checked::RealDivide(RealFromInteger(1), Real{});
      },
      testing::ExitedWithCode(201), "");
}

TEST(CheckedArithmetic, GoodResultsPassThrough) {
  Real three = RealFromInteger(3);
  Real two = RealFromInteger(2);
  EXPECT_EQ(checked::RealAdd(three, two), RealFromInteger(5));
  EXPECT_EQ(checked::RealSubtract(three, two), RealFromInteger(1));
  EXPECT_EQ(checked::RealMultiply(three, two), RealFromInteger(6));
  EXPECT_EQ(checked::RealDivide(RealFromInteger(6), two), three);
  // Underflow is silent: the smallest Real halved is zero.
  EXPECT_EQ(checked::RealDivide(MakeReal(kHidden, 1, 0), two), Real{});
}

}  // namespace
}  // namespace real
