// The 16-bit integers of the programs: a value keeps its low 16 bits
// (Wrap16), and the integer division truncates toward zero. A division by
// zero ends the run with code 200 through the stop that the run-time
// library installs with SetIntegerDivideStop, as checked.h does for the
// Real arithmetic; until then it ends the process with the code and
// nothing else. No I/O otherwise.
#pragma once

#include <cstdint>

namespace real {

// The low 16 bits of v as a two's-complement value: what every reading of
// an integer keeps (40000 is -25536), and how the 16-bit totals wrap.
inline int16_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

using IntegerDivideStop = void (*)();  // must not return
void SetIntegerDivideStop(IntegerDivideStop stop);

// Ends the run with code 200 through the installed stop.
[[noreturn]] void StopOnIntegerZeroDivide();

// a div b, truncating toward zero (-32768 div -1 wraps to -32768).
inline int16_t IntegerDivide(int16_t a, int16_t b) {
  if (b == 0) StopOnIntegerZeroDivide();
  // In 32 bits the one overflowing case, -32768 div -1, is 32768, whose
  // low 16 bits are -32768 again.
  return Wrap16(int32_t{a} / int32_t{b});
}

// The remainder that goes with IntegerDivide: the sign of a.
inline int16_t IntegerModulo(int16_t a, int16_t b) {
  if (b == 0) StopOnIntegerZeroDivide();
  return static_cast<int16_t>(int32_t{a} % int32_t{b});
}

}  // namespace real
