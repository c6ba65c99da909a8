// The byte sources of the platform for a TextFile: what OpenText and the
// start-up install. Any other source (the screen console's keyboard, the
// tests' memory) is a Source of its own given to OpenSource.
#pragma once

#include "textio/textfile.h"

namespace textio {

// Opens the named file (NUL-terminated) for reading and puts its source in
// *source; the platform's refusal otherwise, with *source untouched.
IoStatus OpenFileSource(const char* name, Source* source);

// The standard input: at a terminal one entered line with CR LF per fill,
// otherwise its bytes as they come. It is never released.
Source StandardInputSource();

}  // namespace textio
