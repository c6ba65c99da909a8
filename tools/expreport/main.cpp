// expreport: the four experiment measures over the test sets of a folder in
// one pass per file (see report.h). This file holds what touches the
// system: the test files, read through a TextFile whose source records a
// failed read instead of stopping the run, the outputs, and gnuplot, run as
// a child with the script on its standard input and the SVG taken from its
// standard output, so that no file name ever enters the script.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "experiment/driver.h"
#include "textio/convert.h"
#include "textio/sources.h"
#include "textio/textfile.h"
#include "tools/expreport/report.h"
#include "version.h"

extern char** environ;

namespace {

using expreport::Row;

void Complain(const std::string& message) {
  std::fprintf(stderr, "expreport: %s\n", message.c_str());
}

// --- Reading a test file ---

// The programs' own source of a test file, with its failures kept here
// instead of stopping the run: the first failed read ends the data, so that
// the row can report it.
struct RecordingSource {
  textio::Source inner;
  textio::IoStatus failure;
};

RecordingSource recording;

textio::IoStatus FillRecorded(textio::TextFile& f, uint16_t* count) {
  *count = 0;
  if (!recording.failure.ok()) return textio::IoStatus{};
  textio::IoStatus status = recording.inner.fill(f, count);
  if (!status.ok()) {
    recording.failure = status;
    *count = 0;
  }
  return textio::IoStatus{};
}

textio::IoStatus TopUpRecorded(textio::TextFile& f) {
  if (!recording.failure.ok()) return textio::IoStatus{};
  textio::IoStatus status = recording.inner.topUp(f);
  if (!status.ok()) recording.failure = status;
  return textio::IoStatus{};
}

textio::IoStatus ReleaseRecorded(textio::TextFile& f) {
  recording.inner.release(f);  // read only: nothing is lost if this fails
  return textio::IoStatus{};
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// One pass over t.<size>: every case read by the programs' rules and
// measured by the four measures.
Row ReadSize(const std::string& dir, int size, const expreport::Uniform& uniform) {
  const std::string path = JoinPath(dir, "t." + std::string(textio::IntegerText(size).view()));
  textio::Source inner;
  textio::IoStatus opened = textio::OpenFileSource(path.c_str(), &inner);
  if (!opened.ok()) {
    return expreport::FailedRow(size, opened.code,
                                {textio::Operation::kOpen, static_cast<uint16_t>(opened.sysError)},
                                true, 0);
  }
  recording = RecordingSource{inner, textio::IoStatus{}};
  textio::Source wrapped = inner;
  wrapped.fill = FillRecorded;
  wrapped.release = ReleaseRecorded;
  if (inner.topUp != nullptr) wrapped.topUp = TopUpRecorded;
  textio::TextFile file;
  textio::OpenSource(file, wrapped);
  expreport::SizeTotals totals;
  experiment::CaseArray caseArray;
  while (!textio::AtEnd(file)) {
    experiment::ReadCase(file, size, caseArray);
    if (!recording.failure.ok()) break;
    expreport::AddCase(totals, caseArray, size);
  }
  textio::CloseText(file);
  if (!recording.failure.ok()) {
    return expreport::FailedRow(
        size, recording.failure.code,
        {textio::Operation::kFill, static_cast<uint16_t>(recording.failure.sysError)}, false,
        totals.cases);
  }
  return expreport::MakeRow(size, totals, uniform);
}

// --- Outputs ---

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    Complain("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int error = errno;
  if (std::fclose(out) != 0 || !written) {
    Complain("cannot write " + path + ": " + std::strerror(written ? errno : error));
    return false;
  }
  return true;
}

enum class Chart { kDrawn, kNoGnuplot, kFailed };

// What gnuplot wrote to its standard error, shown only when it failed: a
// gnuplot that works may still warn (of its own fonts or of the locale).
void ShowGnuplotErrors(FILE* errors) {
  if (errors == nullptr) return;
  std::rewind(errors);
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, errors)) > 0;) {
    std::fwrite(block, 1, n, stderr);
  }
}

// Runs gnuplot with `script` on its standard input and collects its
// standard output; its standard error goes to a scratch file. The script
// (a few kilobytes) fits into the pipe, so it is written whole before the
// output is read.
Chart RunGnuplot(const std::string& script, std::string* svg) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return Chart::kFailed;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return Chart::kFailed;
  }
  FILE* errors = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (errors != nullptr) posix_spawn_file_actions_adddup2(&actions, fileno(errors), 2);
  char program[] = "gnuplot";
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    if (errors != nullptr) std::fclose(errors);
    if (spawned != ENOENT) Complain(std::string("cannot run gnuplot: ") + std::strerror(spawned));
    return spawned == ENOENT ? Chart::kNoGnuplot : Chart::kFailed;
  }
  std::signal(SIGPIPE, SIG_IGN);  // gnuplot ending early gives EPIPE, not a kill
  for (size_t done = 0; done < script.size();) {
    const ssize_t n = write(in[1], script.data() + done, script.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  close(in[1]);
  char block[8192];
  for (;;) {
    const ssize_t n = read(out[0], block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    svg->append(block, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0 || svg->empty();
  if (failed) ShowGnuplotErrors(errors);
  if (errors != nullptr) std::fclose(errors);
  if (failed) {
    Complain("gnuplot failed (" +
             (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                : std::string("killed")) +
             "); no chart written");
    return Chart::kFailed;
  }
  return Chart::kDrawn;
}

// The chart into options.svgPath; the exit code of this step.
int DrawChart(const std::vector<Row>& rows, const std::string& path) {
  std::string script;
  if (!expreport::GnuplotScript(rows, &script)) {
    Complain("no test set holds a case; no chart written");
    return expreport::kExitDataFile;
  }
  std::string svg;
  switch (RunGnuplot(script, &svg)) {
    case Chart::kDrawn: return WriteFile(path, svg) ? expreport::kExitOk : expreport::kExitOutput;
    case Chart::kNoGnuplot:
      Complain("gnuplot not found: install it (Debian: apt-get install gnuplot-nox) to draw " +
               path);
      return expreport::kExitNoGnuplot;
    case Chart::kFailed: break;
  }
  return expreport::kExitOutput;
}

// The exit code of two steps: 3, then 1, then 4.
int Worse(int a, int b) {
  for (int code : {expreport::kExitOutput, expreport::kExitDataFile, expreport::kExitNoGnuplot}) {
    if (a == code || b == code) return code;
  }
  return expreport::kExitOk;
}

int Run(const expreport::Options& options) {
  struct stat info;
  if (stat(options.dir.c_str(), &info) != 0) {
    Complain(options.dir + ": " + std::strerror(errno));
    return expreport::kExitDataFile;
  }
  if (!S_ISDIR(info.st_mode)) {
    Complain(options.dir + ": not a directory");
    return expreport::kExitDataFile;
  }
  std::vector<Row> rows;
  int status = expreport::kExitOk;
  for (int size = expreport::kFirstSize; size <= expreport::kLastSize;
       size += expreport::kSizeStep) {
    rows.push_back(ReadSize(options.dir, size, options.uniform));
    if (!rows.back().read) status = expreport::kExitDataFile;
  }
  const std::string table = expreport::FormatTable(rows, options.uniform, options.dir);
  if (std::fwrite(table.data(), 1, table.size(), stdout) != table.size() ||
      std::fflush(stdout) != 0) {
    Complain(std::string("cannot write the table: ") + std::strerror(errno));
    status = Worse(status, expreport::kExitOutput);
  }
  if (!options.csvPath.empty() && !WriteFile(options.csvPath, expreport::FormatCsv(rows))) {
    status = Worse(status, expreport::kExitOutput);
  }
  if (!options.svgPath.empty()) status = Worse(status, DrawChart(rows, options.svgPath));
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
