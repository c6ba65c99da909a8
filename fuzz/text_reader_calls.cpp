// The reader's inline calls for the text reader fuzz targets, built with
// the sanitizers and the coverage of the library (see text_reader_check.h).
#include "fuzz/text_reader_check.h"

namespace fuzz::text_reader {

bool ReaderAtEnd(textio::TextFile& f) { return textio::AtEnd(f); }

void ReaderField(textio::TextFile& f, int k, textio::Field& field) {
  field = textio::ReadField(f, k);
}

void ReaderSkipLine(textio::TextFile& f) { textio::SkipLine(f); }

}  // namespace fuzz::text_reader
