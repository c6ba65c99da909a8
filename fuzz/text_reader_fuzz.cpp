// The text reader (ReadField, SkipLine, AtEnd, ReadIntegerLines and
// ReadIntegerLineCases) over any bytes cut into fills of the input's sizes
// from 1 to 128 (none: fills of 128, as a file's are): every call is
// checked as it happens and must answer as the plain reading of the line
// rules does, with nothing allocated on the way. fuzz_text_window does the
// same for the reader over a read-ahead window.
#include "fuzz/text_reader_check.h"

using namespace fuzz::text_reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const Input input = TakeInput(bytes, size);
  WithoutStop([&] {
    CheckedReader<fuzz::MemorySource> reader(input.data, input.fillSizes);
    RunCalls(input, reader);
  });
  return 0;
}
