// The Real operations that are not inline: powers of ten, the stored form,
// and the conversions for display.
#include "real/real.h"

#include <cmath>
#include <cstdio>

namespace real {

Real PowerOfTen(int k) {
  // The nearest Reals to 10^0, 10^4, ..., 10^36; exact up to 10^16.
  static const Real kTable[10] = {
      MakeReal(0x8000000000, 129, 0),  // 10^0
      MakeReal(0x9C40000000, 142, 0),  // 10^4
      MakeReal(0xBEBC200000, 155, 0),  // 10^8
      MakeReal(0xE8D4A51000, 168, 0),  // 10^12
      MakeReal(0x8E1BC9BF04, 182, 0),  // 10^16
      MakeReal(0xAD78EBC5AC, 195, 0),  // 10^20
      MakeReal(0xD3C21BCECD, 208, 0),  // 10^24
      MakeReal(0x813F3978F9, 222, 0),  // 10^28
      MakeReal(0x9DC5ADA82B, 235, 0),  // 10^32
      MakeReal(0xC097CE7BC9, 248, 0),  // 10^36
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
  out[0] = Exp(a);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(Sig(a) >> (8 * i));
  out[5] = static_cast<uint8_t>(((Sig(a) >> 32) & 0x7F) | (Sign(a) ? 0x80 : 0));
}

Real DecodeReal(const uint8_t in[6]) {
  if (in[0] == 0) return Real{};
  uint64_t sig = kHidden | (static_cast<uint64_t>(in[5] & 0x7F) << 32);
  for (int i = 0; i < 4; ++i) sig |= static_cast<uint64_t>(in[1 + i]) << (8 * i);
  return MakeReal(sig, in[0], static_cast<uint8_t>(in[5] >> 7));
}

std::string RealHex(Real a) {
  uint8_t b[6];
  EncodeReal(a, b);
  char text[14];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

double RealToDouble(Real a) {
  if (IsZero(a)) return 0.0;
  double mag = std::ldexp(static_cast<double>(Sig(a)), Exp(a) - kBias);
  return Sign(a) ? -mag : mag;
}

}  // namespace real
