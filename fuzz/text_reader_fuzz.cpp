// The text reader (ReadField, SkipLine, AtEnd, ReadIntegerLines and
// ReadIntegerLineCases) over any bytes cut into fills of the input's sizes
// from 1 to 128 (none: fills of 128, as a file's are): every call is
// checked as it happens and must answer as the plain reading of the line
// rules does, with nothing allocated on the way. fuzz_text_window does the
// same for the reader over a read-ahead window.
#include "fuzz/text_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  return fuzz::text_reader::RunOneReader<fuzz::MemorySource>(bytes, size);
}
