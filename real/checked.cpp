// The stopping layer over the pure Real operations and the integer
// division: a fault becomes a call of the installed stop function, which
// never returns.
#include "real/checked.h"

#include <cstdlib>

#include "real/int16.h"

namespace real {
namespace {

[[noreturn]] void ExitWithCode(int code) { std::_Exit(code); }

ArithmeticStop currentStop = nullptr;
IntegerDivideStop integerStop = nullptr;

}  // namespace

void SetArithmeticStop(ArithmeticStop stop) { currentStop = stop; }

int FaultCode(Fault fault) {
  switch (fault) {
    case Fault::kNone: return 0;
    case Fault::kZeroDivide: return kCodeZeroDivide;
    case Fault::kOverflow: return kCodeOverflow;
    case Fault::kRange: return kCodeOverflow;
  }
  return kCodeOverflow;
}

void StopOnFault(Fault fault) {
  int code = FaultCode(fault);
  if (currentStop) currentStop(code);
  ExitWithCode(code);  // reached only if no stop is installed (or it returned)
}

void SetIntegerDivideStop(IntegerDivideStop stop) { integerStop = stop; }

void StopOnIntegerZeroDivide() {
  if (integerStop) integerStop();
  ExitWithCode(kCodeZeroDivide);  // reached only if no stop is installed (or it returned)
}

}  // namespace real
