// --help and --version: plain text with line feeds, straight to descriptor
// 1; a refused write still ends with 0, as there is nothing to report it to.
// Other arguments: the note for standard error, kept as the stop's end note.
#include "textio/usage.h"

#include <cstring>

#include "textio/platform.h"
#include "textio/stop.h"
#include "version.h"

namespace textio {
namespace {

void Put(const char* text) {
  platform::WriteAll(1, reinterpret_cast<const uint8_t*>(text), std::strlen(text), false);
}

}  // namespace

void AnswerHelpOrVersion(int argc, char** argv, const char* name,
                         std::initializer_list<const char*> usage, const char* reads) {
  if (argc < 2) return;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    for (const char* piece : usage) Put(piece);
  } else if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    Put(name);
    Put(" " NUMCON_VERSION "\n");
  } else {
    KeepEndNote({name, ": takes no arguments; ", reads, "\n"});
    return;
  }
  platform::ExitProcess(0);
}

}  // namespace textio
