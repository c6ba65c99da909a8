// The stopping layer over the pure Real operations: a fault becomes a call
// of the installed stop function, which never returns.
#include "real/arith.h"

#include <cstdlib>

namespace real {
namespace {

[[noreturn]] void ExitWithCode(int code) { std::_Exit(code); }

ArithmeticStop currentStop = nullptr;

Real Checked(Result r) {
  if (r.fault != Fault::kNone) {
    int code = FaultCode(r.fault);
    if (currentStop) currentStop(code);
    ExitWithCode(code);  // reached only if no stop is installed (or it returned)
  }
  return r.value;
}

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

namespace checked {

Real RealAdd(Real a, Real b) { return Checked(real::RealAdd(a, b)); }
Real RealSubtract(Real a, Real b) { return Checked(real::RealSubtract(a, b)); }
Real RealMultiply(Real a, Real b) { return Checked(real::RealMultiply(a, b)); }
Real RealDivide(Real a, Real b) { return Checked(real::RealDivide(a, b)); }

}  // namespace checked
}  // namespace real
