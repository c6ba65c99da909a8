// The command line of the tools: at most one folder (the first argument
// that does not start with "-", or every argument after "--"), options as
// --name VALUE or --name=VALUE, and flags without a value. A flag that ends
// the walk (--help, -h, --version) wins wherever it stands before "--" and
// whatever else the line holds: it is the one option applied, and nothing
// else is looked at. (A word taken as an option's value is no flag:
// "--seed --help" gives --seed the value "--help".)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct OptionRule {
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
// With dir null the tool takes no folder, and such an argument is an error.
std::string WalkArguments(const std::vector<std::string>& args, const OptionRule* rules,
                          std::size_t ruleCount, std::string* dir, ApplyOption apply,
                          void* context);

}  // namespace tools
