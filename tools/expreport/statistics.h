// The exact statistics of the counts: the decimal text of an exact
// quotient, the sample standard deviation and the half-width of the 95 %
// interval of the mean, each rounded exactly, halves away from zero. Pure.
#pragma once

#include <cstdint>
#include <string>

namespace expreport {

// The exact quotient num / den (den > 0) with `decimals` decimals, rounded
// half away from zero: "-0.5000" never becomes "-0.0000" unless it is 0.
std::string DecimalText(int64_t num, int64_t den, int decimals);

// The sample standard deviation sqrt(S / (N (N - 1))) and the half-width
// 1.96 sqrt(S / (N^2 (N - 1))) of the 95 % interval of the mean, where
// S = N sumSq - sum^2 >= 0 over N >= 2 counts (sum, sumSq in the counts'
// unit over `scale`^2: pairhalf counts halves), each rounded to `decimals`
// decimals exactly, halves up.
std::string SdText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals);
std::string HalfWidthText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals);

}  // namespace expreport
