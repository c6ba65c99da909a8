// realcalc: answers the commands read from standard input, one line each.
// A line ends at LF, a CR before it is dropped; empty lines get no answer.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/realcalc/protocol.h"
#include "version.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(realcalc::kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("realcalc " NUMCON_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "realcalc: unknown argument %s (try --help)\n", argv[1]);
    return 2;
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
