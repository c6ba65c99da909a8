// The two questions every program answers before its run: given exactly
// the one argument "--help" (or "-h") it writes its usage to standard
// output, given exactly "--version" the line "NAME VERSION"; either ends the
// process with 0 at once, before the start-up, so the terminal, the screen
// and the data files are never touched. Any other argument list is ignored:
// the call returns and the run goes on as without arguments.
#pragma once

#include <initializer_list>

namespace textio {

// `usage` is written piece after piece (pieces let programs that share most
// of a text share it), each line ending in a line feed.
void AnswerHelpOrVersion(int argc, char** argv, const char* name,
                         std::initializer_list<const char*> usage);

}  // namespace textio
