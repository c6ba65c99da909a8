// Real arithmetic on plain 64-bit integers. Every operation unpacks its
// operands, handles zero, computes a wide significand and hands it to one of
// two pack steps: PackNearest (multiply, divide) or the add/sub tail, which
// rounds by adding 128 to a 48-bit number.
#include "real/real.h"

#include <cmath>

namespace real {
namespace {

__extension__ typedef unsigned __int128 u128;

constexpr uint64_t kWorkLimit = uint64_t{1} << 48;

Result Overflow() { return Result{Real{}, Fault::kOverflow}; }

// q has 41 significant bits: 2^40 <= q < 2^41, worth q * 2^(exp - 169).
// Rounds to 40 bits, halfway away from zero (the dropped bit alone decides),
// and owns overflow and the silent underflow.
Result PackNearest(uint8_t sign, int exp, uint64_t q) {
  uint64_t sig = (q + 1) >> 1;
  if (sig == kSigLimit) {
    sig >>= 1;
    ++exp;
  }
  if (exp > 255) return Overflow();
  if (exp < 1) return Result{};
  return Result{Real{sig, static_cast<uint8_t>(exp), sign}, Fault::kNone};
}

Real Negate(Real a) {
  if (!IsZero(a)) a.sign = static_cast<uint8_t>(a.sign ^ 1);
  return a;
}

int TopBit(uint64_t v) { return 63 - __builtin_clzll(v); }

}  // namespace

Real RealFromInteger(int32_t v) {
  if (v == 0) return Real{};
  uint8_t sign = v < 0;
  uint64_t mag = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  int top = TopBit(mag);  // 0..31, so the shift below is at least 8
  return Real{mag << (39 - top), static_cast<uint8_t>(129 + top), sign};
}

Result RealAdd(Real a, Real b) {
  if (IsZero(b)) return Result{a, Fault::kNone};
  if (IsZero(a)) return Result{b, Fault::kNone};
  // With equal exponents b is the large operand.
  const Real& large = a.exp > b.exp ? a : b;
  const Real& small = a.exp > b.exp ? b : a;
  int d = large.exp - small.exp;
  if (d >= 41) return Result{large, Fault::kNone};

  uint64_t sigL = large.sig << 8;
  uint64_t sigS = (small.sig << 8) >> d;  // shifted-out bits are gone
  int exp = large.exp;
  uint8_t sign;
  uint64_t sigZ;
  if (large.sign == small.sign) {
    sign = large.sign;
    sigZ = sigL + sigS;  // both below 2^48, so the sum is below 2^49
    if (sigZ >= kWorkLimit) {
      sigZ >>= 1;
      ++exp;
    }
  } else {
    if (sigS >= sigL) {
      sigZ = sigS - sigL;
      sign = small.sign;
    } else {
      sigZ = sigL - sigS;
      sign = large.sign;
    }
    if (sigZ == 0) return Result{};
    int shift = 47 - TopBit(sigZ);
    if (exp <= shift) return Result{};  // the exponent would reach 0
    sigZ <<= shift;
    exp -= shift;
  }
  sigZ += 128;
  if (sigZ >= kWorkLimit) {
    sigZ >>= 1;
    ++exp;
  }
  if (exp > 255) return Overflow();
  return Result{Real{sigZ >> 8, static_cast<uint8_t>(exp), sign}, Fault::kNone};
}

Result RealSubtract(Real a, Real b) { return RealAdd(a, Negate(b)); }

Result RealMultiply(Real a, Real b) {
  if (IsZero(a) || IsZero(b)) return Result{};
  uint8_t sign = static_cast<uint8_t>(a.sign ^ b.sign);
  u128 product = static_cast<u128>(a.sig) * b.sig;  // 2^78 <= product < 2^80
  int exp = a.exp + b.exp - 128;
  int cut = 39;
  if (product < (static_cast<u128>(1) << 79)) {
    --exp;
    cut = 38;
  }
  return PackNearest(sign, exp, static_cast<uint64_t>(product >> cut));
}

Result RealDivide(Real a, Real b) {
  if (IsZero(b)) return Result{Real{}, Fault::kZeroDivide};
  if (IsZero(a)) return Result{};
  uint8_t sign = static_cast<uint8_t>(a.sign ^ b.sign);
  // The quotient of the significands lies in (1/2, 2); scale the dividend
  // so that the integer quotient has 41 bits.
  int exp = a.exp - b.exp + 129;
  int scale = 40;
  if (a.sig < b.sig) {
    --exp;
    scale = 41;
  }
  u128 dividend = static_cast<u128>(a.sig) << scale;
  return PackNearest(sign, exp, static_cast<uint64_t>(dividend / b.sig));
}

// RealMultiply by 10 (significand 10 * 2^36, exponent 132) without the
// 128-bit product: leaving out the factor 2^36, 10 * a.sig fits 64 bits,
// and the same bits are cut off as RealMultiply cuts. Whether the product
// reaches 2^43 is close to a coin toss, so it is used as a number, not a
// branch.
Result RealTimesTen(Real a) {
  if (IsZero(a)) return Result{};
  uint64_t product = a.sig * 10;  // 2^42 < product < 2^44
  int high = static_cast<int>(product >> 43);
  return PackNearest(a.sign, a.exp + 3 + high, product >> (2 + high));
}

Order RealCompare(Real a, Real b) {
  if (a.sign != b.sign) {
    // Zero has sign 0, so a negative value is below it and a positive one
    // above: the sign alone decides unless both are zero, which is handled
    // by the equal-sign path.
    return a.sign ? Order::kLess : Order::kGreater;
  }
  Order byMagnitude;
  if (a.exp != b.exp) {
    byMagnitude = a.exp < b.exp ? Order::kLess : Order::kGreater;
  } else if (a.sig != b.sig) {
    byMagnitude = a.sig < b.sig ? Order::kLess : Order::kGreater;
  } else {
    return Order::kEqual;
  }
  if (!a.sign) return byMagnitude;
  return byMagnitude == Order::kLess ? Order::kGreater : Order::kLess;
}

Real RealMagnitude(Real a) {
  a.sign = 0;
  return a;
}

Real PowerOfTen(int k) {
  // The nearest Reals to 10^0, 10^4, ..., 10^36; exact up to 10^16.
  static const Real kTable[10] = {
      {0x8000000000, 129, 0},  // 10^0
      {0x9C40000000, 142, 0},  // 10^4
      {0xBEBC200000, 155, 0},  // 10^8
      {0xE8D4A51000, 168, 0},  // 10^12
      {0x8E1BC9BF04, 182, 0},  // 10^16
      {0xAD78EBC5AC, 195, 0},  // 10^20
      {0xD3C21BCECD, 208, 0},  // 10^24
      {0x813F3978F9, 222, 0},  // 10^28
      {0x9DC5ADA82B, 235, 0},  // 10^32
      {0xC097CE7BC9, 248, 0},  // 10^36
  };
  Real p = kTable[k / 4];
  // At most 10^38 is reached, far below the largest Real: no overflow.
  for (int i = 0; i < k % 4; ++i) p = RealTimesTen(p).value;
  return p;
}

Result ScaleByPowerOfTen(Real x, int k) {
  if (k < -38 || k > 38) return Result{Real{}, Fault::kRange};
  if (k == 0) return Result{x, Fault::kNone};
  if (k > 0) return RealMultiply(x, PowerOfTen(k));
  return RealDivide(x, PowerOfTen(-k));
}

void EncodeReal(Real a, uint8_t out[6]) {
  out[0] = a.exp;
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(a.sig >> (8 * i));
  out[5] = static_cast<uint8_t>(((a.sig >> 32) & 0x7F) | (a.sign ? 0x80 : 0));
}

Real DecodeReal(const uint8_t in[6]) {
  if (in[0] == 0) return Real{};
  uint64_t sig = kHidden | (static_cast<uint64_t>(in[5] & 0x7F) << 32);
  for (int i = 0; i < 4; ++i) sig |= static_cast<uint64_t>(in[1 + i]) << (8 * i);
  return Real{sig, in[0], static_cast<uint8_t>(in[5] >> 7)};
}

std::string RealHex(Real a) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint8_t bytes[6];
  EncodeReal(a, bytes);
  std::string text = "#";
  for (uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

double RealToDouble(Real a) {
  if (IsZero(a)) return 0.0;
  double mag = std::ldexp(static_cast<double>(a.sig), a.exp - kBias);
  return a.sign ? -mag : mag;
}

}  // namespace real
