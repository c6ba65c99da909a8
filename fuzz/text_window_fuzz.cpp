// The text reader over a read-ahead window that grows by read sizes of 1
// to 128, as the source of a regular file does (where ReadIntegerLines
// and ReadIntegerLineCases take lines in place): every call is checked as
// it happens and must answer as the plain reading of the line rules does.
// The input is that of fuzz_text_reader, its fill sizes taken as the read
// sizes.
#include "fuzz/text_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  return fuzz::text_reader::RunOneReader<fuzz::WindowSource>(bytes, size);
}
