// The notes under the table: on the data of every file, the wrapped
// totals, the files the programs stop at, the model of --uniform. Pure.
#pragma once

#include <string>
#include <vector>

#include "tools/expreport/options.h"
#include "tools/expreport/rows.h"

namespace expreport {

// The notes on the data of every row (causes.h): a cause told alike for
// several files once, with their names, and the command that mends it
// for the files in `dir`; lines of at most 80 columns but the commands'.
// "" when there is none. Part of the table; on their own for standard
// error when the CSV or the chart takes standard output.
std::string FormatDataNotes(const std::vector<Row>& rows, const Uniform& uniform,
                            const std::string& dir);

// Whether there is any note on the data (--strict).
bool AnyDataNote(const std::vector<Row>& rows, const Uniform& uniform);

// The label of a size that could not be read: the file, why, the report.
std::string FailureText(const Row& row);

// The notes on the wrapped totals, on the first file the programs stop at,
// and on the model of --uniform; "" where there is none.
std::string WrapNotes(const std::vector<Row>& rows);
std::string FailureNotes(const std::vector<Row>& rows);
std::string UniformNote(const Uniform& uniform);

}  // namespace expreport
