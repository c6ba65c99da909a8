// expreport's reading of a test file against the programs' own: for any
// bytes, a size n and a cut of the bytes into reads, ReadCases over its
// block source gives the cases that ReadCase and AtEnd give over a
// TextFile on the same bytes, and its notes agree with them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "experiment/driver.h"
#include "fuzz/check.h"
#include "fuzz/memory_source.h"
#include "textio/textfile.h"
#include "tools/expreport/test_file.h"

namespace {

struct Seen {
  int n;
  std::vector<int16_t> values;
};

void Collect(const experiment::CaseArray* cases, int count, void* context) {
  Seen& seen = *static_cast<Seen*>(context);
  for (int k = 0; k < count; ++k) {
    seen.values.insert(seen.values.end(), cases[k].element + 1, cases[k].element + 1 + seen.n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader in{data, size};
  const int n = 1 + in.Byte() % 24;
  const size_t block = 1 + in.Byte() % 64;
  const size_t blockSize = 256 + in.Byte() * size_t{16};
  const std::string_view bytes(reinterpret_cast<const char*>(in.data), in.size);

  fuzz::MemorySource memory{bytes, {}};
  textio::TextFile file;
  textio::OpenSource(file, memory.AsSource());
  std::vector<int16_t> expected;
  while (!textio::AtEnd(file)) {
    experiment::CaseArray a;
    experiment::ReadCase(file, n, a);
    expected.insert(expected.end(), a.element + 1, a.element + 1 + n);
  }
  textio::CloseText(file);

  Seen seen{n, {}};
  expreport::MemoryBytes reads{bytes, block};
  expreport::BlockSource source(expreport::MemoryBytes::Read, &reads, blockSize);
  const expreport::FileReading reading =
      expreport::ReadCases(source, n, expreport::Uniform{}, Collect, &seen);
  const expreport::SizeTotals& totals = reading.totals;
  FUZZ_CHECK(reading.failure.ok());
  FUZZ_CHECK(seen.values == expected);
  FUZZ_CHECK(totals.cases * static_cast<uint64_t>(n) == expected.size());
  FUZZ_CHECK(totals.notes.fillZeros == 0 ||
             totals.notes.lastCaseLines + totals.notes.fillZeros == n);
  return 0;
}
