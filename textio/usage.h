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

// When that line is written: at once, or at the end of the run (stop.h's
// end note) for a program that clears the screen, which would wipe it out.
enum class NoteTime { kAtOnce, kAtEnd };

// The line "NAME: takes no arguments; " and `reads` (what the program reads
// instead, e.g. "reads inp1.txt from the current folder").
struct ArgumentNote {
  const char* reads;
  NoteTime when;
};

// `usage` is written piece after piece (pieces let programs that share most
// of a text share it), each line ending in a line feed.
void AnswerHelpOrVersion(int argc, char** argv, const char* name,
                         std::initializer_list<const char*> usage, ArgumentNote note);

}  // namespace textio
