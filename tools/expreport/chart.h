// The chart: the gnuplot script that draws it, and the texts that name
// it. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/expreport/rows.h"

namespace expreport {

// The widest folder name the chart shows, in display columns.
constexpr size_t kChartFolderColumns = 40;

// A folder's name as the chart shows it: valid UTF-8 as it is, control
// characters (C0, DEL, C1, the bidirectional controls) and bytes that are
// no valid UTF-8 as \xHH per byte; longer than kChartFolderColumns, it is
// cut at its start to "…" and the last folders that fit (inside the last
// folder's name when even that is too long), so the end stays readable.
std::string ChartFolderText(const std::string& folder);

// The name of the chart for the SVG's own <title>:
// "expreport: mean count per case, " and ChartFolderText(folder).
std::string ChartName(const std::string& folder);

// `svg` with the text of its first <title> element (the document's own,
// which gnuplot writes as "Gnuplot") replaced by `title`, XML-escaped and
// with its control characters and invalid UTF-8 shown as \xHH. Without a
// <title> the element goes right after the <svg ...> start tag; without
// that `svg` comes back unchanged.
std::string RetitleSvg(const std::string& svg, const std::string& title);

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
