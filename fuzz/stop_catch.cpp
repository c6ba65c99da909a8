// The end of the stop sequence for the fuzz targets (see stop_catch.h),
// installed by a static initializer: the targets that catch Stopped need
// not call anything, as long as this file is linked as an object (an
// object library in CMakeLists.txt), not from an archive.
#include "fuzz/stop_catch.h"

#include "textio/stop.h"

namespace fuzz {
namespace {

std::string standardOutput;

[[noreturn]] void CatchEnd(int code, const textio::ReportText& report) {
  standardOutput.append(report.bytes, report.length);
  throw Stopped{code & 0xFF};
}

[[maybe_unused]] const bool installed = (textio::SetProcessEnd(CatchEnd), true);

}  // namespace

std::string TakeStandardOutput() {
  std::string s;
  s.swap(standardOutput);
  return s;
}

}  // namespace fuzz
