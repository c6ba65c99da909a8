// The tools' error line and path joining (see program.h).
#include "tools/common/program.h"

#include <cstdio>

namespace tools {

void Complain(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace tools
