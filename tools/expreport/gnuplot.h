// gnuplot, run as a child with the script on its standard input and the
// SVG taken from its standard output, so that no file name ever enters the
// script; its standard error is shown only when it fails (a gnuplot that
// works may still warn, of its fonts or of the locale).
#pragma once

#include <string>

namespace expreport {

enum class Chart { kDrawn, kNoGnuplot, kFailed };

// kDrawn with the SVG in *svg; kNoGnuplot when there is no gnuplot on the
// PATH; kFailed (and one line on standard error) otherwise.
Chart RunGnuplot(const std::string& script, std::string* svg);

}  // namespace expreport
