// The test file's name of a size: the digits in order, none dropped at
// either end of the range.
#include "experiment/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace experiment {
namespace {

TEST(TestFileNameOf, TheSizeInDecimal) {
  const struct {
    int size;
    const char* name;
  } kCases[] = {
      {6, "t.6"}, {10, "t.10"}, {24, "t.24"}, {0, "t.0"}, {100, "t.100"}, {99999, "t.99999"},
  };
  for (const auto& c : kCases) {
    const TestFileName name = TestFileNameOf(c.size);
    EXPECT_EQ(std::string(name.text, name.length), c.name);
    EXPECT_EQ(name.text[name.length], '\0') << c.name;
  }
}

}  // namespace
}  // namespace experiment
