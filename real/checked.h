// Program arithmetic: the Real operations as the programs use them, which
// end the run on overflow (code 205) and on division by zero (code 200).
// The run-time library installs its stop sequence with SetArithmeticStop;
// until then a fault ends the process with the code and nothing else.
#pragma once

#include "real/real.h"

namespace real {

constexpr int kCodeZeroDivide = 200;
constexpr int kCodeOverflow = 205;

using ArithmeticStop = void (*)(int code);  // must not return
void SetArithmeticStop(ArithmeticStop stop);

// The run-time code for a fault of the arithmetic (0 for none).
int FaultCode(Fault fault);

// Ends the run with the fault's code through the installed stop.
[[noreturn]] void StopOnFault(Fault fault);

inline Real Checked(Result r) {
  if (__builtin_expect(r.fault != Fault::kNone, 0)) StopOnFault(r.fault);
  return r.value;
}

namespace checked {

inline Real RealAdd(Real a, Real b) { return Checked(real::RealAdd(a, b)); }
inline Real RealSubtract(Real a, Real b) { return Checked(real::RealSubtract(a, b)); }
inline Real RealMultiply(Real a, Real b) { return Checked(real::RealMultiply(a, b)); }
inline Real RealDivide(Real a, Real b) { return Checked(real::RealDivide(a, b)); }

}  // namespace checked
}  // namespace real
