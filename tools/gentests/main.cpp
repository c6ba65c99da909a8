// gentests: writes the test sets t.6, t.8, ..., t.24 (see generator.h).
// Creates the folder when it does not exist (its parent must), and removes
// it again when nothing is written. Checks that none of the ten files
// exists (unless --force) and that the folder's file system has room for
// them; then writes all ten under temporary names in the same directory and
// only when every one is complete renames them into place, so a write error
// or a break leaves no partial file and no new file at all. (Only a rename
// failing after all ten are written can leave the earlier ones renamed.)
// When standard error is a terminal, a run longer than a second shows its
// progress there on one line, redrawn in place, and ends with a summary.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/program.h"
#include "tools/gentests/generator.h"
#include "tools/gentests/terminal_progress.h"
#include "version.h"

namespace {

using gentests::Options;

// Set by the handler of SIGINT, SIGTERM and SIGHUP; the writing loop looks
// at it between blocks and stops.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void Complain(const std::string& message) { tools::Complain("gentests", message); }

struct TestFile {
  int size;
  std::string path;  // the final name
};

std::vector<TestFile> TestFilesIn(const std::string& dir) {
  std::vector<TestFile> files;
  for (int size = experiment::kFirstSize; size <= experiment::kLastSize;
       size += experiment::kSizeStep) {
    files.push_back({size, tools::JoinPath(dir, experiment::TestFileNameOf(size).text)});
  }
  return files;
}

// kExitOk if the files may be written: none exists, or --force and none is
// a directory.
int CheckTargets(const std::vector<TestFile>& files, bool force) {
  for (const TestFile& file : files) {
    struct stat info;
    if (lstat(file.path.c_str(), &info) != 0) {
      if (errno == ENOENT) continue;
      Complain("cannot check " + file.path + ": " + std::strerror(errno));
      return gentests::kExitIoError;
    }
    if (S_ISDIR(info.st_mode)) {
      Complain(file.path + " is a directory");
      return gentests::kExitIoError;
    }
    if (!force) {
      Complain(file.path + " exists; nothing written (--force overwrites)");
      return gentests::kExitFilesExist;
    }
  }
  return gentests::kExitOk;
}

// Refuses (kExitIoError) a folder whose file system cannot be asked or has
// less free space than the files may take. File systems that give no sizes
// (/proc, /sys) are left to the creation of the first file.
int CheckSpace(const Options& options) {
  struct statvfs fs;
  if (statvfs(options.dir.c_str(), &fs) != 0) {
    Complain("cannot write into " + options.dir + ": " + std::strerror(errno));
    return gentests::kExitIoError;
  }
  if (fs.f_blocks == 0) return gentests::kExitOk;
  const std::uint64_t need = gentests::BytesNeeded(options.cases, options.low, options.high);
  const std::uint64_t free = std::uint64_t{fs.f_bavail} * fs.f_frsize;
  if (need > free) {
    Complain("not enough space in " + options.dir + ": the ten files need up to " +
             gentests::SizeText(need) + ", " + gentests::SizeText(free) +
             " are free; nothing written");
    return gentests::kExitIoError;
  }
  return gentests::kExitOk;
}

// What MakeFolder did: kExitOk or the exit code of its failure, and whether
// this run created the folder (to remove it again when nothing is written).
struct FolderMade {
  int status = gentests::kExitOk;
  bool made = false;
};

// Creates the target folder when it does not exist (its parent must);
// anything else that stands there is left to the checks that follow.
FolderMade MakeFolder(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) == 0 || errno != ENOENT) return {};
  if (mkdir(dir.c_str(), 0777) != 0) {
    Complain("cannot create the folder " + dir + ": " + std::strerror(errno));
    return {gentests::kExitIoError, false};
  }
  return {gentests::kExitOk, true};
}

// Why no new file could be made in `dir`: the system's reason, except that
// a folder whose file system takes no files (/proc) answers "no such file".
std::string CreateFailure(const std::string& dir, int error) {
  struct stat info;
  if (error == ENOENT && stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return "its file system takes no new files";
  }
  return std::strerror(error);
}

// A new file open for writing: its descriptor and path, or fd -1 and the
// errno of the failure.
struct TempFile {
  int fd = -1;
  std::string path;
  int error = 0;
};

// Creates a new file beside the test file of `size` under a hidden name not
// yet taken.
TempFile CreateTemp(const std::string& dir, int size) {
  const std::string stem =
      "." + std::string(experiment::TestFileNameOf(size).text) + "." + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = tools::JoinPath(dir, stem + "-" + std::to_string(attempt) + ".tmp");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, path, 0};
    if (errno != EEXIST) return {-1, "", errno};
  }
  return {-1, "", EEXIST};
}

// Writes all of a block; false with errno set on an error or a stop signal.
bool WriteBlock(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    if (stopSignal != 0) {
      errno = EINTR;
      return false;
    }
    ssize_t written = write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// --- Writing the set ----------------------------------------------------------

// How the writing of one file ended: the temporary file's path (empty when
// none could be created), and unless it is complete and durable, the errno
// of the failure.
struct TempWritten {
  std::string tempPath;
  bool complete = false;
  int error = 0;
};

// Writes the text of the test file of `size` to a new temporary file and
// makes it durable, counting the bytes for the progress.
TempWritten WriteTemp(int size, const Options& options, const gentests::UniformRange& range,
                      gentests::Generator& gen, gentests::TerminalProgress& progress) {
  const TempFile temp = CreateTemp(options.dir, size);
  if (temp.fd < 0) return {"", false, temp.error};
  const auto sink = [fd = temp.fd, &progress](const char* data, std::size_t length) {
    if (!WriteBlock(fd, data, length)) return false;
    progress.counts.bytesWritten += length;
    gentests::TickProgress(progress);
    return true;
  };
  bool complete =
      gentests::WriteFileText(size, options.cases, range, gen, sink) && fsync(temp.fd) == 0;
  int error = complete ? 0 : errno;
  if (close(temp.fd) != 0 && complete) {
    complete = false;
    error = errno;
  }
  return {temp.path, complete, error};
}

void RemoveTemps(const std::vector<std::string>& temps, std::size_t from = 0) {
  for (std::size_t i = from; i < temps.size(); ++i) unlink(temps[i].c_str());
}

// How the run ended: kExitOk, or the exit code and the message to give, or
// stopped by a signal (stopSignal tells which) with no temporary file left.
struct Ending {
  int status = gentests::kExitOk;
  bool stopped = false;
  std::string message;  // for standard error, without the prefix
};

Ending Stopped() { return {gentests::kExitIoError, true, ""}; }

// Renames the complete temporary files into place, in size order.
Ending RenameTemps(const std::vector<TestFile>& files, const std::vector<std::string>& temps) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      const std::string message = "cannot rename to " + files[i].path + ": " + std::strerror(errno);
      RemoveTemps(temps, i);
      return {gentests::kExitIoError, false, message};
    }
  }
  return {};
}

// Writes all ten files under temporary names from one generator, then
// renames them; a failure or a stop removes every temporary file.
Ending WriteAndRename(const Options& options, const std::vector<TestFile>& files,
                      gentests::TerminalProgress& progress) {
  gentests::Generator gen = gentests::SeedGenerator(options.seed);
  const gentests::UniformRange range = gentests::MakeRange(options.low, options.high);
  std::vector<std::string> temps;
  for (const TestFile& file : files) {
    const TempWritten written = WriteTemp(file.size, options, range, gen, progress);
    if (!written.tempPath.empty()) temps.push_back(written.tempPath);
    if (written.complete) {
      ++progress.counts.filesWritten;
      gentests::TickProgress(progress);
      continue;
    }
    RemoveTemps(temps);
    if (stopSignal != 0) return Stopped();
    if (written.tempPath.empty()) {
      return {gentests::kExitIoError, false,
              "cannot create files in " + options.dir + ": " +
                  CreateFailure(options.dir, written.error)};
    }
    return {gentests::kExitIoError, false,
            "cannot write " + file.path + ": " + std::strerror(written.error)};
  }
  if (stopSignal != 0) {
    RemoveTemps(temps);
    return Stopped();
  }
  return RenameTemps(files, temps);
}

// Writes the set with its progress, which ends before any message.
Ending WriteSet(const Options& options, const std::vector<TestFile>& files) {
  gentests::TerminalProgress progress = gentests::StartProgress(options, files.size());
  const Ending ending = WriteAndRename(options, files, progress);
  gentests::EndProgress(progress, ending.status == gentests::kExitOk);
  if (!ending.message.empty()) Complain(ending.message);
  return ending;
}

// The checks before anything is written, the warning, then the writing.
Ending CheckAndWrite(const Options& options) {
  const std::vector<TestFile> files = TestFilesIn(options.dir);
  if (int status = CheckTargets(files, options.force); status != gentests::kExitOk) {
    return {status, false, ""};
  }
  if (int status = CheckSpace(options); status != gentests::kExitOk) return {status, false, ""};
  if (const std::string warning = gentests::WrapWarning(options.cases, options.low, options.high);
      !warning.empty()) {
    Complain(warning);
  }
  CatchStopSignals();
  return WriteSet(options, files);
}

// Ends the program by the stop signal that came, so the caller sees the
// break.
void ResendStopSignal() {
  const int signal = stopSignal;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

int Run(const Options& options) {
  const FolderMade folder = MakeFolder(options.dir);
  if (folder.status != gentests::kExitOk) return folder.status;
  const Ending ending = CheckAndWrite(options);
  if (folder.made && (ending.stopped || ending.status != gentests::kExitOk)) {
    rmdir(options.dir.c_str());
  }
  if (ending.stopped) ResendStopSignal();
  return ending.status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const gentests::ParsedArguments parsed = gentests::ParseArguments(args);
  if (!parsed.error.empty()) {
    Complain(parsed.error);
    return gentests::kExitUsage;
  }
  if (parsed.options.help || parsed.options.version) {
    std::fputs(parsed.options.help ? gentests::kUsage : "gentests " NUMCON_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? gentests::kExitOk : gentests::kExitIoError;
  }
  return Run(parsed.options);
}
