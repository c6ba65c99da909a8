// How the layers under the stop end the run: the text files and the
// console output call these at a failure and at every read and write for
// the break. The stop (stop.cpp) defines them; this header names only
// them, so that nothing below the stop depends on the rest of it.
#pragma once

#include "textio/status.h"

namespace textio {

// The stop with the report; the exit code is the low 8 bits of the code.
[[noreturn]] void StopWithError(int code, Location where = {});

// The stop for a failed call of operation `op` (kCodeBreak: the break).
[[noreturn]] void StopOnFailure(IoStatus status, Operation op);

// Ends the run through EndAtBreak when the break key has been pressed since
// start-up. Called at every console read and write.
void CheckBreak();

}  // namespace textio
