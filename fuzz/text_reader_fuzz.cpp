// The text reader (ReadField, SkipLine, AtEnd, ReadIntegerLines and
// ReadIntegerLineCases) over any bytes cut into fills of any sizes from 1
// to 128, beside the same reader
// with fills of 128 and the plain reading of the line rules: every call is
// checked as it happens and must answer as the plain reading does, with
// nothing allocated on the way. fuzz_text_window does the same for the
// reader over a read-ahead window.
#include "fuzz/text_reader_check.h"

using namespace fuzz::text_reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const Input input = TakeInput(bytes, size);
  WithoutStop([&] {
    CheckedReader<fuzz::MemorySource> cut(input.data, input.fillSizes);
    CheckedReader<fuzz::MemorySource> whole(input.data, {});
    RunCalls(input, cut, whole);
  });
  return 0;
}
