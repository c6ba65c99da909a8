// The chart: the gnuplot script that draws it (its names: chart_names.h).
// Pure.
#pragma once

#include <string>
#include <vector>

#include "tools/expreport/rows.h"

namespace expreport {

// The measured mean of a measure minus its expected mean, exactly, with
// four decimals; "" without cases or without an expected mean.
std::string DeviationText(const Row& row, Measure m);

// The gnuplot script that draws the chart as SVG on gnuplot's standard
// output: the four means against n with their 95 % intervals as error
// bars, each measure in its colour and with its marker, the expected means
// dashed, the folder's name (as ChartFolderText) and the cases in the
// title. Where rows have expected means, a second panel below shows the
// mean minus the expected mean with its 95 % interval against a zero line.
// A panel's title mentions the bars only when one of them is long enough
// to be seen at the panel's scale. No line crosses a size without cases.
// False (and no script) when no row has a mean to draw.
bool GnuplotScript(const std::vector<Row>& rows, const std::string& folder, std::string* script);

}  // namespace expreport
