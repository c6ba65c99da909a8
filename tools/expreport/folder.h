// The rows of every size of a folder: its test files read `jobs` at a time
// (0: one per processor this process may run on; a set below 4 MiB in all
// by one thread, which reads it sooner than threads start), the rows in
// the order of the sizes whatever the order in which the files end.
#pragma once

#include <string>
#include <vector>

#include "tools/expreport/options.h"
#include "tools/expreport/rows.h"

namespace expreport {

std::vector<Row> ReadFolder(const std::string& dir, const Uniform& uniform, int jobs);

}  // namespace expreport
