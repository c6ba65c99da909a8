// The CSV text of the rows. Pure.
#pragma once

#include <string>
#include <vector>

#include "tools/expreport/rows.h"

namespace expreport {

// The CSV text: the header line, then one line per row; a size that could
// not be read has its size, empty fields and, in the last column, why
// (UnreadToken: "002 open" for a missing file, "005 read" for a read that
// failed, the code that the programs stop with and where).
extern const char kCsvHeader[];
std::string FormatCsv(const std::vector<Row>& rows);

}  // namespace expreport
