// The two questions every program answers before its run: given exactly
// the one argument "--help" (or "-h") it writes its usage to standard
// output, given exactly "--version" the line "NAME VERSION"; either ends the
// process with 0 at once, before the start-up, so the terminal, the screen
// and the data files are never touched. Any other argument list is ignored:
// the call returns and the run goes on as without arguments, every byte of
// its output the same. Only standard error tells the user, in one line,
// that the program takes no arguments and what it reads instead.
#pragma once

#include <initializer_list>

namespace textio {

// That line, "NAME: takes no arguments; " and `reads` (what the program
// reads instead, e.g. "reads inp1.txt from the current folder"), is kept as
// the end note (stop.h): the end of the run writes it, or the program
// earlier by WriteEndNote, once the start-up has ignored SIGPIPE, so that a
// closed pipe on standard error cannot end the run. A program that clears
// the screen leaves it to the end, where nothing wipes it out.
//
// `usage` is written piece after piece (pieces let programs that share most
// of a text share it), each line ending in a line feed.
void AnswerHelpOrVersion(int argc, char** argv, const char* name,
                         std::initializer_list<const char*> usage, const char* reads);

}  // namespace textio
