// minstep's readings file read as minstep reads it: ReadField of 15 bytes,
// SkipLine and ParseReal on the field less its first 5 bytes, 106 times,
// through a source of expreport's own (test_file.h), so that a read that
// fails is recorded rather than ending the run.
#pragma once

#include <string>

#include "tools/expreport/readings.h"
#include "tools/expreport/test_file.h"

namespace expreport {

// The lines from `source` and the step of their readings; path names the
// file in the notes' commands. head is not filled here.
ReadingsReport ReadReadings(BlockSource& source, const std::string& path);

// The same over bytes in memory (head: their first bytes).
ReadingsReport ReadReadingsBytes(const std::string& bytes, const std::string& path);

// DIR/inp1.txt; absent when there is none.
ReadingsReport ReadReadingsFile(const std::string& dir);

}  // namespace expreport
