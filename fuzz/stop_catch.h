// The run-time stop of textio ends the process with _exit, which a fuzzer
// cannot survive or even notice. The fuzz targets that link textio link
// stop_catch.cpp too, which installs its own end of the stop sequence
// (textio::SetProcessEnd) before the fuzzer starts: the report is kept here
// instead of written to descriptor 1, and the end throws Stopped, so a
// target can check that a stop happened with the right code and report,
// and that no other call stops at all.
#pragma once

#include <string>

namespace fuzz {

struct Stopped {
  int code;  // the exit code the process would have ended with
};

// The report lines of the stops since the last call (nothing for a stop
// without a report), as descriptor 1 would have received them.
std::string TakeStandardOutput();

}  // namespace fuzz
