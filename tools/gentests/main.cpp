// gentests: writes the test sets t.6, t.8, ..., t.24 (see generator.h).
// Creates the folder when it does not exist (its parent must), and removes
// it again when nothing is written. Checks that none of the ten files
// exists (unless --force) and that the folder's file system has room for
// them; then writes all ten under temporary names in the same directory and
// only when every one is complete renames them into place, so a write error
// or a break leaves no partial file and no new file at all. (Only a rename
// failing after all ten are written can leave the earlier ones renamed.)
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
#include "version.h"

namespace {

using gentests::Options;

// Set by the handler of SIGINT, SIGTERM and SIGHUP; the writing loop looks
// at it between blocks and stops.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void Complain(const std::string& message) { tools::Complain("gentests", message); }

struct TestFile {
  int size;
  std::string path;      // the final name
  std::string tempPath;  // empty until the temporary file exists
};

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

// The folder this run created, removed again when the run writes nothing.
std::string gMadeFolder;

// Creates the target folder when it does not exist (its parent must);
// anything else that stands there is left to the checks that follow.
int MakeFolder(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) == 0 || errno != ENOENT) return gentests::kExitOk;
  if (mkdir(dir.c_str(), 0777) != 0) {
    Complain("cannot create the folder " + dir + ": " + std::strerror(errno));
    return gentests::kExitIoError;
  }
  gMadeFolder = dir;
  return gentests::kExitOk;
}

void RemoveMadeFolder() {
  if (!gMadeFolder.empty()) rmdir(gMadeFolder.c_str());
  gMadeFolder.clear();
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

// Creates a new file beside `file.path` under a hidden name not yet taken.
int CreateTemp(const std::string& dir, TestFile& file) {
  const std::string stem = "." + std::string(experiment::TestFileNameOf(file.size).text) + "." +
                           std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = tools::JoinPath(dir, stem + "-" + std::to_string(attempt) + ".tmp");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file.tempPath = path;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Writes all of a block; false with errno set on an error or a stop signal.
bool WriteBlock(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    if (gStopSignal != 0) {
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

// Writes one file's text to a new temporary file and makes it durable.
// False with errno set.
bool WriteTemp(const std::string& dir, TestFile& file, const Options& options,
               const gentests::UniformRange& range, gentests::Generator& gen) {
  int fd = CreateTemp(dir, file);
  if (fd < 0) return false;
  const auto sink = [fd](const char* data, std::size_t length) {
    return WriteBlock(fd, data, length);
  };
  bool ok = gentests::WriteFileText(file.size, options.cases, range, gen, sink) && fsync(fd) == 0;
  int savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  errno = savedErrno;
  return ok;
}

void RemoveTemps(const std::vector<TestFile>& files) {
  for (const TestFile& file : files) {
    if (!file.tempPath.empty()) unlink(file.tempPath.c_str());
  }
}

// After cleaning up, ends the program by the stop signal that came, so the
// caller sees the break.
void ResendStopSignal() {
  RemoveMadeFolder();
  const int signal = gStopSignal;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

int Run(const Options& options) {
  std::vector<TestFile> files;
  for (int size = experiment::kFirstSize; size <= experiment::kLastSize;
       size += experiment::kSizeStep) {
    files.push_back(
        {size, tools::JoinPath(options.dir, experiment::TestFileNameOf(size).text), ""});
  }
  if (int status = MakeFolder(options.dir); status != gentests::kExitOk) return status;
  if (int status = CheckTargets(files, options.force); status != gentests::kExitOk) return status;
  if (int status = CheckSpace(options); status != gentests::kExitOk) return status;
  if (const std::string warning = gentests::WrapWarning(options.cases, options.low, options.high);
      !warning.empty()) {
    Complain(warning);
  }

  CatchStopSignals();
  gentests::Generator gen = gentests::SeedGenerator(options.seed);
  const gentests::UniformRange range = gentests::MakeRange(options.low, options.high);
  for (TestFile& file : files) {
    if (!WriteTemp(options.dir, file, options, range, gen)) {
      const int error = errno;
      const bool created = !file.tempPath.empty();
      RemoveTemps(files);
      if (gStopSignal != 0) ResendStopSignal();
      if (created) {
        Complain("cannot write " + file.path + ": " + std::strerror(error));
      } else {
        Complain("cannot create files in " + options.dir + ": " +
                 CreateFailure(options.dir, error));
      }
      return gentests::kExitIoError;
    }
  }
  if (gStopSignal != 0) {
    RemoveTemps(files);
    ResendStopSignal();
  }
  for (TestFile& file : files) {
    if (std::rename(file.tempPath.c_str(), file.path.c_str()) != 0) {
      Complain("cannot rename to " + file.path + ": " + std::strerror(errno));
      RemoveTemps(files);
      return gentests::kExitIoError;
    }
    file.tempPath.clear();
  }
  return gentests::kExitOk;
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
  const int status = Run(parsed.options);
  if (status != gentests::kExitOk) RemoveMadeFolder();
  return status;
}
