// The bytes that shape the programs' text: a line ends at CR, an LF right
// behind that CR belongs to the line end, and Ctrl-Z ends the data. The
// text files read by these rules, expreport's reader counts by them, and
// the screen console's line editor stores its line end with them. Part of
// textio_core, with no code.
#pragma once

#include <cstdint>

namespace textio {

constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;
constexpr uint8_t kCtrlZ = 26;

}  // namespace textio
