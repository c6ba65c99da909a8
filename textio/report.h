// The text of the run-time error report, apart from the stop that writes
// it, so that code which only shows the report (expreport) needs none of
// the machinery of the stop. Pure: no I/O.
#pragma once

#include <cstdint>

#include "textio/status.h"

namespace textio {

// The report line: "Runtime error NNN at XXXX:YYYY." and CR LF, NNN the low
// 8 bits of the code in three decimal digits, XXXX and YYYY upper-case hex.
struct ReportText {
  char bytes[33];  // exactly the 33 bytes of the line
  uint8_t length = 0;
};
ReportText FormatReport(int code, Location where);

}  // namespace textio
