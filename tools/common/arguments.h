// The command line of the tools that write or read a folder of test sets:
// at most one folder (the first argument that does not start with "-", or
// every argument after "--"), options as --name VALUE or --name=VALUE, and
// flags without a value, some of which end the walk (--help, --version).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct OptionSpec {
  std::string_view name;  // "--cases", "-h"
  int id;                 // the caller's own name for it
  bool takesValue;
  bool endsWalk;  // a flag after which nothing more is read
};

// What an option does with its value ("" for a flag): "" or an error line.
using ApplyOption = std::string (*)(int id, std::string_view name, std::string_view value,
                                    void* context);

// Walks args (without the program name): the folder into *dir, each option
// through apply. Gives the first error as one line without a prefix, or "".
std::string WalkArguments(const std::vector<std::string>& args, const OptionSpec* specs,
                          std::size_t specCount, std::string* dir, ApplyOption apply,
                          void* context);

}  // namespace tools
