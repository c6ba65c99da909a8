// The Real number: sign, 8-bit exponent E and 40-bit significand m with
// 2^39 <= m < 2^40, worth (-1)^sign * m * 2^(E - 168). E = 0 is the one zero
// (sign 0, m 0). Magnitudes run from 2^-128 to (2 - 2^-39) * 2^126.
//
// The operations are pure: overflow and division by zero come back to the
// caller as a Fault next to the value; checked.h turns them into the run-time
// stop for program arithmetic.
#pragma once

#include <cstdint>
#include <string>

namespace real {

constexpr int kBias = 168;  // value = m * 2^(E - kBias)
constexpr uint64_t kHidden = uint64_t{1} << 39;
constexpr uint64_t kSigLimit = uint64_t{1} << 40;

// One 64-bit word, passed and returned in a register; zero is the word 0.
// Its layout belongs to the operations (real_inline.h); outside real, a
// Real is built with MakeReal and read with Sig, Exp and Sign.
struct Real {
  uint64_t bits = 0;
};

// Zero (E = 0) or a nonzero value with 2^39 <= sig < 2^40 and exp 1..255;
// exp 0 gives zero whatever the rest, so that zero is only ever one word.
constexpr Real MakeReal(uint64_t sig, uint8_t exp, uint8_t sign);
constexpr uint64_t Sig(Real a);  // m, 2^39..2^40-1 (0 for zero)
constexpr uint8_t Exp(Real a);   // E, 0 for zero
constexpr uint8_t Sign(Real a);  // 1 for a negative value

constexpr bool operator==(Real a, Real b) { return a.bits == b.bits; }
constexpr bool operator!=(Real a, Real b) { return a.bits != b.bits; }

constexpr bool IsZero(Real a) { return Exp(a) == 0; }

enum class Fault : uint8_t {
  kNone,
  kOverflow,    // the rounded magnitude needs E above 255
  kZeroDivide,  // a divisor of zero
  kRange,       // ScaleByPowerOfTen with k outside -38..38
};

struct Result {
  Real value;  // zero whenever fault is not kNone
  Fault fault = Fault::kNone;
};

enum class Order : int8_t { kLess = -1, kEqual = 0, kGreater = 1 };

// Exact: every 32-bit integer fits in 40 bits.
inline Real RealFromInteger(int32_t v);

// Sum and difference on a 48-bit working significand: the small operand's
// bits shifted out below the 8 guard bits are dropped, then 128 is added and
// the low 8 bits cut. This is not round-to-nearest when the signs differ and
// the exponents are more than 8 apart. An exponent difference of 41 or more
// gives the large operand unchanged.
inline Result RealAdd(Real a, Real b);
inline Result RealSubtract(Real a, Real b);

// Exact product and quotient rounded to nearest, halfway cases away from
// zero; a magnitude that rounds below 2^-128 gives zero without a fault.
inline Result RealMultiply(Real a, Real b);
inline Result RealDivide(Real a, Real b);  // kZeroDivide for b zero
inline Result RealTimesTen(Real a);        // RealMultiply by 10

inline Order RealCompare(Real a, Real b);
inline Real RealMagnitude(Real a);
inline Real RealNegate(Real a);  // the sign inverted; zero stays the one zero

// The table entry nearest to 10^(4 * (k div 4)), then RealTimesTen k mod 4
// times; exact up to 10^17. k must be 0..38.
Real PowerOfTen(int k);

// x * PowerOfTen(k) for k >= 0, x / PowerOfTen(-k) for k < 0; x itself for
// k = 0. kRange for k outside -38..38, kOverflow when the result overflows.
Result ScaleByPowerOfTen(Real x, int k);

// The six-byte stored form: E; significand bits 0..31, least significant
// byte first; bits 32..38 in the low seven bits of the last byte with the
// sign in its top bit. Any bytes whose E is 0 decode to zero.
void EncodeReal(Real a, uint8_t out[6]);
Real DecodeReal(const uint8_t in[6]);

// "#" and the twelve upper-case hexadecimal digits of the stored form.
std::string RealHex(Real a);

// The nearest double, exact for every Real (40 bits fit in 53); for
// human-readable renderings and test messages only, never for arithmetic.
double RealToDouble(Real a);

}  // namespace real

// The inline bodies of the operations above.
#include "real/real_inline.h"
