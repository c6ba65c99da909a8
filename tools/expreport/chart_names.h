// The texts that name the chart: the folder in its title, and its SVG's
// own <title>. Pure.
#pragma once

#include <cstddef>
#include <string>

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

// text inside a gnuplot string in single quotes: the quote doubled.
std::string ChartGnuplotText(const std::string& text);

}  // namespace expreport
