// The line reader's kernels, each by itself: the runs of one-digit lines
// in every form this build has (words everywhere, SSE2 on x86-64) against
// a byte-by-byte reading of the run, over a valid run with each of its
// bytes changed in turn; the digit line of the word kernel and the plain
// line over tables of lines at their limits. Stores are checked for
// staying within the values they are given.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "textio/line_kernels_plain.h"
#include "textio/line_kernels_word.h"
#if defined(__SSE2__)
#include "textio/line_kernels_sse2.h"
#endif

namespace textio::kernels {
namespace {

constexpr int16_t kCanary = 0x5A5A;

// What a run of `lines` lines "d CR LF" at p holds, read byte by byte: the
// digits' values, or nothing when the bytes are not such a run.
bool ReadRunByBytes(const uint8_t* p, int lines, std::vector<int>* values) {
  values->clear();
  for (int j = 0; j < lines; ++j) {
    const uint8_t* line = p + 3 * j;
    if (line[0] < '0' || line[0] > '9' || line[1] != '\r' || line[2] != '\n') return false;
    values->push_back(line[0] - '0');
  }
  return true;
}

// The run at p taken by Runs::Take<lines> into T values with canaries
// before and behind, held against ReadRunByBytes.
template <class Runs, int lines, typename T>
void ExpectRunTaken(const uint8_t* p, const std::string& label) {
  T values[lines + 2];
  for (T& v : values) v = kCanary;
  std::vector<int> expected;
  const bool isRun = ReadRunByBytes(p, lines, &expected);
  ASSERT_EQ((Runs::template Take<lines>(p, values + 1)), isRun) << label;
  EXPECT_EQ(values[0], kCanary) << label;
  EXPECT_EQ(values[lines + 1], kCanary) << label;
  for (int j = 0; j < lines; ++j) {
    EXPECT_EQ(values[1 + j], isRun ? expected[j] : kCanary) << label << ", line " << j;
  }
}

// Bytes that a run's byte may be changed to: each end of the digits and
// just beyond, the line ends, 0, and bytes with the high bit (which carry
// in the word arithmetic).
const uint8_t kChanges[] = {'/', '0', '9', ':', '\r', '\n', 0, 0x80, 0xB0, 0xB9, 0xFF, '5' + 0x76};

template <class Runs, int lines, typename T>
void ExpectRunsLikeBytes(const char* form) {
  // Eight lines with every digit, then bytes behind the run that must not
  // matter (24 bytes are read for a run of 8, 16 for the others).
  std::string text = "0\r\n9\r\n5\r\n1\r\n8\r\n2\r\n7\r\n3\r\n";
  text += std::string(8, '\xFF');
  const std::string label = std::string(form) + ", " + std::to_string(lines) + " lines of " +
                            std::to_string(8 * sizeof(T)) + "-bit values";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ExpectRunTaken<Runs, lines, T>(bytes.data(), label);
  for (size_t b = 0; b < bytes.size(); ++b) {
    for (uint8_t c : kChanges) {
      std::vector<uint8_t> changed = bytes;
      changed[b] = c;
      ExpectRunTaken<Runs, lines, T>(
          changed.data(), label + ", byte " + std::to_string(b) + " = " + std::to_string(c));
    }
  }
}

template <class Runs>
void ExpectAllRunsLikeBytes(const char* form) {
  ExpectRunsLikeBytes<Runs, 2, int16_t>(form);
  ExpectRunsLikeBytes<Runs, 4, int16_t>(form);
  ExpectRunsLikeBytes<Runs, 8, int16_t>(form);
  ExpectRunsLikeBytes<Runs, 2, int32_t>(form);
  ExpectRunsLikeBytes<Runs, 4, int32_t>(form);
  ExpectRunsLikeBytes<Runs, 8, int32_t>(form);
}

TEST(LineKernels, RunsOfOneDigitLinesInWords) { ExpectAllRunsLikeBytes<WordRuns>("words"); }

#if defined(__SSE2__)
TEST(LineKernels, RunsOfOneDigitLinesInSse2) { ExpectAllRunsLikeBytes<Sse2Runs>("sse2"); }
#endif

struct LineRow {
  std::string text;
  int width;
  bool taken;
  int32_t value;  // when taken; the line then ends at its LF
};

// The text at the start of a buffer padded with `pad` to `size` bytes.
std::vector<uint8_t> Padded(const std::string& text, size_t size, uint8_t pad) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (bytes.size() < size) bytes.resize(size, pad);
  return bytes;
}

TEST(LineKernels, DigitLineInAWord) {
  const LineRow rows[] = {
      // one to seven digits, the widths they need
      {"0\r\n", 1, true, 0},
      {"7\r\n", 10, true, 7},
      {"42\r\n", 2, true, 42},
      {"1234567\r\n", 7, true, 1234567},
      {"9999999\r\n", 10, true, 9999999},
      {"0000009\r\n", 7, true, 9},
      {"42\r\n", 1, false, 0},
      {"1234567\r\n", 6, false, 0},
      // eight digits or more: not this kernel's
      {"12345678\r\n", 10, false, 0},
      // no digit, a sign, a byte that is no digit, line ends out of place
      {"\r\n", 10, false, 0},
      {"-5\r\n", 10, false, 0},
      {"+5\r\n", 10, false, 0},
      {"1:\r\n", 10, false, 0},
      {"1/\r\n", 10, false, 0},
      {"1\xB1\r\n", 10, false, 0},
      {"12\r\r", 10, false, 0},
      {"12\n\r", 10, false, 0},
      {"12\rx", 10, false, 0},
      {"12 \r\n", 10, false, 0},
  };
  for (const LineRow& row : rows) {
    const std::vector<uint8_t> bytes = Padded(row.text, 16, 'x');
    uint32_t value = 0xDEAD;
    const uint8_t* next = TakeDigitLine(bytes.data(), row.width, &value);
    ASSERT_EQ(next != nullptr, row.taken) << row.text << " width " << row.width;
    if (row.taken) {
      EXPECT_EQ(static_cast<int32_t>(value), row.value) << row.text;
      EXPECT_EQ(next - bytes.data(), static_cast<ptrdiff_t>(row.text.size())) << row.text;
    }
  }
}

TEST(LineKernels, ShortLineByBytes) {
  const LineRow rows[] = {
      // a sign, up to nine digits, the sign counted in the width
      {"5\r\n", 1, true, 5},
      {"-5\r\n", 2, true, -5},
      {"+5\r\n", 2, true, 5},
      {"-0\r\n", 2, true, 0},
      {"-5\r\n", 1, false, 0},
      {"123456789\r\n", 9, true, 123456789},
      {"-123456789\r\n", 10, true, -123456789},
      {"-123456789\r\n", 9, false, 0},
      {"1234567890\r\n", 10, false, 0},
      // no digit, two signs, a byte that is no digit, line ends out of place
      {"-\r\n", 10, false, 0},
      {"+-1\r\n", 10, false, 0},
      {"1x\r\n", 10, false, 0},
      {"12\r\r", 10, false, 0},
      {"12\n", 10, false, 0},
  };
  for (const LineRow& row : rows) {
    // The line exactly at the end, then with bytes behind it.
    for (size_t size : {row.text.size(), row.text.size() + 8}) {
      const std::vector<uint8_t> bytes = Padded(row.text, size, '7');
      int32_t value = 0xDEAD;
      const uint8_t* next =
          TakeShortIntegerLine(bytes.data(), bytes.data() + bytes.size(), row.width, &value);
      ASSERT_EQ(next != nullptr, row.taken) << row.text << " width " << row.width;
      if (row.taken) {
        EXPECT_EQ(value, row.value) << row.text;
        EXPECT_EQ(next - bytes.data(), static_cast<ptrdiff_t>(row.text.size())) << row.text;
      }
    }
  }
  // A line that the end cuts before its LF, or within its digits.
  const std::string cut = "123\r\n";
  for (size_t size = 0; size < cut.size(); ++size) {
    int32_t value = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(cut.data());
    EXPECT_EQ(TakeShortIntegerLine(p, p + size, 10, &value), nullptr) << size;
  }
}

}  // namespace
}  // namespace textio::kernels
