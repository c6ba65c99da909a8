// Operand sets of the micro benchmarks: arrays of random values from a
// fixed seed, walked one element per iteration, so that the compiler sees
// neither constants to fold nor one repeated operation to hoist. The same
// values are given as Reals, doubles and MPFR numbers of 40 bits.
#pragma once

#include <mpfr.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "real/real.h"

namespace bench {

constexpr size_t kOperands = 4096;  // a power of two: the index wraps with a mask
constexpr mpfr_prec_t kMpfrBits = 40;

// A Real with the given exponent, a random sign and a random significand.
inline real::Real RandomReal(std::mt19937_64& gen, int exp) {
  uint64_t sig = real::kHidden | (gen() & (real::kHidden - 1));
  return real::MakeReal(sig, static_cast<uint8_t>(exp), static_cast<uint8_t>(gen() & 1));
}

// kOperands Reals with exponents drawn uniformly from lowExp..highExp.
inline std::vector<real::Real> RandomReals(uint64_t seed, int lowExp, int highExp) {
  std::mt19937_64 gen(seed);
  std::uniform_int_distribution<int> exps(lowExp, highExp);
  std::vector<real::Real> v(kOperands);
  for (real::Real& r : v) r = RandomReal(gen, exps(gen));
  return v;
}

inline std::vector<double> Doubles(const std::vector<real::Real>& reals) {
  std::vector<double> v;
  for (real::Real r : reals) v.push_back(real::RealToDouble(r));
  return v;
}

// MPFR numbers of 40 bits holding the same values (exactly: 40 bits fit).
class MpfrArray {
 public:
  explicit MpfrArray(const std::vector<real::Real>& reals) : v_(reals.size()) {
    for (size_t i = 0; i < reals.size(); ++i) {
      mpfr_init2(&v_[i], kMpfrBits);
      mpfr_set_d(&v_[i], real::RealToDouble(reals[i]), MPFR_RNDN);
    }
  }
  explicit MpfrArray(size_t n) : v_(n) {
    for (auto& x : v_) mpfr_init2(&x, kMpfrBits);
  }
  ~MpfrArray() {
    for (auto& x : v_) mpfr_clear(&x);
  }
  MpfrArray(const MpfrArray&) = delete;
  MpfrArray& operator=(const MpfrArray&) = delete;
  mpfr_ptr operator[](size_t i) { return &v_[i]; }

 private:
  std::vector<__mpfr_struct> v_;
};

}  // namespace bench
