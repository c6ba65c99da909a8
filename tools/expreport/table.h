// The table for standard output. Pure.
#pragma once

#include <string>
#include <vector>

#include "tools/expreport/options.h"
#include "tools/expreport/rows.h"

namespace expreport {

// The table for standard output (UTF-8, columns aligned, at most 80
// columns, notes under it). `folder` names the folder in its title.
std::string FormatTable(const std::vector<Row>& rows, const Uniform& uniform,
                        const std::string& folder);

}  // namespace expreport
