// How the driver reads one case: a value keeps its low 16 bits (not the
// nearest 16-bit value), a line that is no integer is 0, and a Ctrl-Z inside
// a case ends the data there, with the rest of the case 0.
#include "experiment/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "real/checked.h"

namespace experiment {
namespace {

// The whole text in fills of at most one block.
struct TextSource {
  std::string data;
  size_t next = 0;
};

textio::IoStatus TextFill(textio::TextFile& f, uint16_t* count) {
  auto& t = *static_cast<TextSource*>(f.source.context);
  size_t n = std::min(t.data.size() - t.next, size_t{textio::kBufferSize});
  std::memcpy(f.buffer, t.data.data() + t.next, n);
  t.next += n;
  *count = static_cast<uint16_t>(n);
  return textio::IoStatus{};
}

std::vector<int> ReadOneCase(const std::string& data, int n, bool* atEnd) {
  TextSource t{data};
  textio::Source s;
  s.fill = TextFill;
  s.context = &t;
  textio::TextFile f;
  textio::OpenSource(f, s);
  CaseArray a;
  ReadCase(f, n, a);
  *atEnd = textio::AtEnd(f);
  return std::vector<int>(a.element + 1, a.element + n + 1);
}

TEST(ReadCase, ValuesKeepTheirLow16Bits) {
  struct Row {
    const char* name;
    std::string data;
    std::vector<int> values;
    bool atEnd;
  };
  const Row rows[] = {
      {"16-bit limits",
       "-32768\r\n32767\r\n0\r\n-1\r\n1\r\n2\r\n",
       {-32768, 32767, 0, -1, 1, 2},
       true},
      {"beyond 16 bits",
       "40000\r\n1234567890\r\n65536\r\n-32769\r\n65535\r\n$FFFF\r\n",
       {-25536, 722, 0, 32767, -1, -1},
       true},
      {"10 characters only",
       "12345678901\r\n  -2147483648\r\n$7FFFFFFFFF\r\n7\r\n8\r\n9\r\n",
       {722, 15205, 0, 7, 8, 9},
       true},
      {"no integer", "x\r\n\r\n1.5\r\n 7\r\n7 \r\n+7\r\n", {0, 0, 0, 7, 0, 7}, true},
      {"Ctrl-Z inside the case",
       "1\r\n2\r\n\x1a"
       "3\r\n4\r\n5\r\n6\r\n",
       {1, 2, 0, 0, 0, 0},
       true},
      {"more cases behind", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", {1, 2, 3, 4, 5, 6}, false},
  };
  for (const Row& r : rows) {
    bool atEnd = false;
    EXPECT_EQ(ReadOneCase(r.data, 6, &atEnd), r.values) << r.name;
    EXPECT_EQ(atEnd, r.atEnd) << r.name;
  }
}

}  // namespace
}  // namespace experiment
