// expreport: the four experiment measures over the test sets of a folder in
// one pass per file (see report.h). This file holds what touches the
// system: the test files, each read by test_file.h on a thread of a few,
// the outputs, and gnuplot, run as
// a child with the script on its standard input and the SVG taken from its
// standard output, so that no file name ever enters the script.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "textio/platform.h"
#include "tools/common/program.h"
#include "tools/expreport/report.h"
#include "tools/expreport/test_file.h"
#include "version.h"

extern char** environ;

namespace {

using expreport::Row;

void Complain(const std::string& message) { tools::Complain("expreport", message); }

// --- Reading a test file ---

// Blocks of this size are read and measured in turn: the memory of one
// file in flight.
constexpr size_t kBlockSize = size_t{256} << 10;

// Sets below this many bytes in all are read by one thread.
constexpr uint64_t kSmallSet = uint64_t{4} << 20;

// The processors this process may run on.
int ProcessorsAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 && online < 1024 ? static_cast<int>(online) : 1;
}

// Every size, `jobs` files at a time; the rows in the order of the sizes,
// whatever the order in which the files are done.
std::vector<Row> ReadSizes(const std::string& dir, const expreport::Uniform& uniform, int jobs) {
  constexpr int kSizes = expreport::kSizeCount;
  std::vector<Row> rows(kSizes);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < kSizes;) {
      const int size = expreport::kFirstSize + i * expreport::kSizeStep;
      rows[i] = expreport::ReadTestFile(
          tools::JoinPath(dir, experiment::TestFileNameOf(size).text), size, uniform, kBlockSize);
    }
  };
  // Small sets take less time to read than threads take to start.
  uint64_t bytes = 0;
  for (int i = 0; i < kSizes; ++i) {
    struct stat info;
    const std::string path = tools::JoinPath(
        dir, experiment::TestFileNameOf(expreport::kFirstSize + i * expreport::kSizeStep).text);
    if (stat(path.c_str(), &info) == 0) bytes += static_cast<uint64_t>(info.st_size);
  }
  const int threads = bytes < kSmallSet ? 1 : std::min(jobs, kSizes);
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  return rows;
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
  const bool exitedOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool failed = !exitedOk || svg->empty();
  if (failed) ShowGnuplotErrors(errors);
  if (errors != nullptr) std::fclose(errors);
  if (!exitedOk) {
    Complain("gnuplot failed (" +
             (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                : std::string("killed")) +
             "); no chart written");
    return Chart::kFailed;
  }
  if (failed) {
    Complain("gnuplot ended without an error but wrote no chart; no chart written");
    return Chart::kFailed;
  }
  return Chart::kDrawn;
}

// An older chart at `path` would look like this run's: it goes.
void RemoveStaleChart(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(path.c_str()) != 0) {
    Complain("cannot remove the older " + path + ": " + std::strerror(errno));
  }
}

// The chart into `path`; the exit code of this step.
int DrawChart(const std::vector<Row>& rows, const std::string& folder, const std::string& path) {
  std::string script;
  if (!expreport::GnuplotScript(rows, folder, &script)) {
    RemoveStaleChart(path);
    Complain("no test set holds a case; no chart written");
    return expreport::kExitNoCases;
  }
  std::string svg;
  switch (RunGnuplot(script, &svg)) {
    case Chart::kDrawn: return WriteFile(path, svg) ? expreport::kExitOk : expreport::kExitOutput;
    case Chart::kNoGnuplot:
      RemoveStaleChart(path);
      Complain("gnuplot not found: install it (Debian: apt-get install gnuplot-nox) to draw " +
               path);
      return expreport::kExitNoGnuplot;
    case Chart::kFailed: break;
  }
  RemoveStaleChart(path);
  return expreport::kExitOutput;
}

bool WriteStandardOutput(const std::string& text, const char* what) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Complain(std::string("cannot write ") + what + ": " + std::strerror(errno));
    return false;
  }
  return true;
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
    Complain(options.dir + ": " + std::strerror(errno));
    return expreport::kExitDataFile;
  }
  if (!S_ISDIR(info.st_mode)) {
    Complain(options.dir + ": not a directory");
    return expreport::kExitDataFile;
  }
  const int jobs = options.jobs > 0 ? options.jobs : ProcessorsAvailable();
  const std::vector<Row> rows = ReadSizes(options.dir, options.uniform, jobs);
  if (NoTestFile(rows)) {
    Complain(options.dir + " holds none of the test files t.6, t.8, ..., t.24");
    return expreport::kExitDataFile;
  }
  int status = expreport::kExitOk;
  bool notes = false;
  for (const Row& row : rows) {
    if (!row.read) status = expreport::kExitDataFile;
    notes |= row.read && row.notes.Any();
  }
  using expreport::WorseExit;
  if (options.csvPath == "-") {
    // The CSV takes standard output; the notes go to standard error.
    const std::string data = expreport::FormatDataNotes(rows, options.uniform);
    if (!data.empty()) std::fputs(data.c_str(), stderr);
    if (!WriteStandardOutput(expreport::FormatCsv(rows), "the CSV")) {
      status = WorseExit(status, expreport::kExitOutput);
    }
  } else {
    if (!WriteStandardOutput(expreport::FormatTable(rows, options.uniform, options.dir),
                             "the table")) {
      status = WorseExit(status, expreport::kExitOutput);
    }
    if (!options.csvPath.empty() && !WriteFile(options.csvPath, expreport::FormatCsv(rows))) {
      status = WorseExit(status, expreport::kExitOutput);
    }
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
