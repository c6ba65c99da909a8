// expreport: the four experiment measures over the test sets of a folder,
// one pass per file. The run: read the folder (folder.h), collect the rows,
// print the table or the CSV, draw the chart (gnuplot.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/program.h"
#include "tools/expreport/chart.h"
#include "tools/expreport/chart_names.h"
#include "tools/expreport/csv.h"
#include "tools/expreport/folder.h"
#include "tools/expreport/gnuplot.h"
#include "tools/expreport/notes.h"
#include "tools/expreport/options.h"
#include "tools/expreport/readings_file.h"
#include "tools/expreport/rows.h"
#include "tools/expreport/table.h"
#include "tools/expreport/text.h"
#include "version.h"

namespace {

using expreport::Row;

void Complain(const std::string& message) { tools::Complain("expreport", message); }

// --- Outputs ---

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    Complain("cannot write " + expreport::ShownName(path) + ": " + std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int error = errno;
  if (std::fclose(out) != 0 || !written) {
    Complain("cannot write " + expreport::ShownName(path) + ": " +
             std::strerror(written ? errno : error));
    return false;
  }
  return true;
}

bool WriteStandardOutput(const std::string& text, const char* what) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Complain(std::string("cannot write ") + what + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// An older chart at `path` would look like this run's: it goes (standard
// output has none).
void RemoveStaleChart(const std::string& path) {
  struct stat info;
  if (path != "-" && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      unlink(path.c_str()) != 0) {
    Complain("cannot remove the older " + expreport::ShownName(path) + ": " + std::strerror(errno));
  }
}

// The chart into `path` ("-": standard output); the exit code of this step.
int DrawChart(const std::vector<Row>& rows, const std::string& folder, const std::string& path) {
  std::string script;
  if (!expreport::GnuplotScript(rows, folder, &script)) {
    RemoveStaleChart(path);
    Complain("no test set holds a case; no chart written");
    return expreport::kExitNoCases;
  }
  std::string svg;
  switch (expreport::RunGnuplot(script, &svg)) {
    case expreport::Chart::kDrawn: {
      svg = expreport::RetitleSvg(svg, expreport::ChartName(folder));
      const bool written =
          path == "-" ? WriteStandardOutput(svg, "the chart") : WriteFile(path, svg);
      return written ? expreport::kExitOk : expreport::kExitOutput;
    }
    case expreport::Chart::kNoGnuplot:
      RemoveStaleChart(path);
      Complain("gnuplot not found: install it (Debian: apt-get install gnuplot-nox) to draw " +
               (path == "-" ? std::string("the chart") : expreport::ShownName(path)));
      return expreport::kExitNoGnuplot;
    case expreport::Chart::kFailed: break;
  }
  RemoveStaleChart(path);
  return expreport::kExitOutput;
}

// True when no t.N is there at all: then the folder is not a folder of
// test sets, which one line says better than ten rows.
bool NoTestFile(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    if (row.read || !row.atOpen || row.code != textio::kCodeFileNotFound) return false;
  }
  return true;
}

int Run(const expreport::Options& options) {
  struct stat info;
  if (stat(options.dir.c_str(), &info) != 0) {
    Complain(expreport::ShownName(options.dir) + ": " + std::strerror(errno));
    return expreport::kExitDataFile;
  }
  if (!S_ISDIR(info.st_mode)) {
    Complain(expreport::ShownName(options.dir) + ": not a directory");
    return expreport::kExitDataFile;
  }
  const std::vector<Row> rows = expreport::ReadFolder(options.dir, options.uniform, options.jobs);
  if (NoTestFile(rows)) {
    Complain(expreport::ShownName(options.dir) +
             " holds none of the test files t.6, t.8, ..., t.24");
    return expreport::kExitDataFile;
  }
  int status = expreport::kExitOk;
  for (const Row& row : rows) {
    if (!row.read) status = expreport::kExitDataFile;
  }
  // What minstep will read from the folder's inp1.txt, when it has one.
  const expreport::ReadingsReport readings = expreport::ReadReadingsFile(options.dir);
  const std::string readingsText = expreport::FormatReadings(readings);
  const bool notes =
      expreport::AnyDataNote(rows, options.uniform) || expreport::ReadingsNote(readings);
  using expreport::WorseExit;
  if (options.csvPath == "-" || options.svgPath == "-") {
    // The CSV or the chart takes standard output; the notes go to standard
    // error.
    const std::string data = expreport::FormatDataNotes(rows, options.uniform, options.dir);
    if (!data.empty()) std::fputs(data.c_str(), stderr);
    std::fputs(readingsText.c_str(), stderr);
  } else if (!WriteStandardOutput(expreport::FormatTable(rows, options.uniform, options.dir) +
                                      (readingsText.empty() ? "" : "\n" + readingsText),
                                  "the table")) {
    status = WorseExit(status, expreport::kExitOutput);
  }
  if (options.csvPath == "-" && !WriteStandardOutput(expreport::FormatCsv(rows), "the CSV")) {
    status = WorseExit(status, expreport::kExitOutput);
  }
  if (!options.csvPath.empty() && options.csvPath != "-" &&
      !WriteFile(options.csvPath, expreport::FormatCsv(rows))) {
    status = WorseExit(status, expreport::kExitOutput);
  }
  if (!options.svgPath.empty()) {
    status = WorseExit(status, DrawChart(rows, options.dir, options.svgPath));
  }
  if (options.strict && notes) status = WorseExit(status, expreport::kExitStrict);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const expreport::ParsedArguments parsed = expreport::ParseArguments(args);
  if (!parsed.error.empty()) {
    Complain(parsed.error);
    return expreport::kExitUsage;
  }
  if (parsed.options.help || parsed.options.version) {
    std::fputs(parsed.options.help ? expreport::kUsage : "expreport " NUMCON_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? expreport::kExitOk : expreport::kExitOutput;
  }
  return Run(parsed.options);
}
