// The support library as the programs use it: text input from files and
// the console, number conversions, console output, the start-up and the
// ends of a run. A program calls StartUp() first and ends through
// EndProgram(0); every failure ends it through StopWithError.
#pragma once

#include "textio/convert.h"
#include "textio/line_reader.h"
#include "textio/output.h"
#include "textio/stop.h"
#include "textio/textfile.h"
