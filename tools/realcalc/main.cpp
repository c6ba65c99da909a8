// realcalc: answers the commands read from standard input, one line each.
// A line ends at LF, a CR before it is dropped; empty lines get no answer.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/arguments.h"
#include "tools/common/program.h"
#include "tools/realcalc/protocol.h"
#include "version.h"

namespace {

// The command line holds --help, -h or --version, by the rule of the other
// tools (anywhere, and then nothing else counts), or nothing.
enum OptionId { kHelp, kVersion };
constexpr tools::OptionRule kOptionRules[] = {
    {"--help", kHelp, false, true},
    {"-h", kHelp, false, true},
    {"--version", kVersion, false, true},
};

std::string ApplyOption(int id, std::string_view, std::string_view, void* context) {
  *static_cast<int*>(context) = id;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int asked = -1;
  const std::string error = tools::WalkArguments(args, kOptionRules, std::size(kOptionRules),
                                                 nullptr, ApplyOption, &asked);
  if (!error.empty()) {
    tools::Complain("realcalc", error);
    return 2;
  }
  if (asked != -1) {
    std::fputs(asked == kHelp ? realcalc::kHelp : "realcalc " NUMCON_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string answer = realcalc::Answer(line);
    if (answer.empty()) continue;
    answer += '\n';
    std::cout << answer;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
