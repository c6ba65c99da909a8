// The realcalc line protocol: one command line in, one answer line out.
// Pure: no I/O, so the protocol is tested without a process.
#pragma once

#include <string>
#include <string_view>

namespace realcalc {

// The answer to one command line (without its line end). An empty or
// blank line gives an empty answer, which the caller does not print.
std::string Answer(std::string_view line);

// The short description printed by --help.
extern const char kHelp[];

}  // namespace realcalc
