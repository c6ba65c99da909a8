// The run-time stop of textio ends the process with _exit, which a fuzzer
// cannot survive or even notice. The fuzz targets that link textio are
// linked with --wrap for the two platform calls at the end of the stop
// sequence: the report written to descriptor 1 is kept here instead, and
// the exit throws Stopped, so a target can check that a stop happened with
// the right code and report, and that no other call stops at all.
#pragma once

#include <string>

namespace fuzz {

struct Stopped {
  int code;  // the exit code the process would have ended with
};

// The bytes written to descriptor 1 since the last call (the report line).
std::string TakeStandardOutput();

}  // namespace fuzz
