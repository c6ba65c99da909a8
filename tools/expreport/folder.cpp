// The test files of a folder read a few at a time (see folder.h).
#include "tools/expreport/folder.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "experiment/test_files.h"
#include "tools/common/program.h"
#include "tools/expreport/test_file.h"

namespace expreport {
namespace {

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

}  // namespace

std::vector<Row> ReadFolder(const std::string& dir, const Uniform& uniform, int jobs) {
  if (jobs <= 0) jobs = ProcessorsAvailable();
  constexpr int kSizes = experiment::kSizeCount;
  std::vector<Row> rows(kSizes);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < kSizes;) {
      const int size = experiment::kFirstSize + i * experiment::kSizeStep;
      rows[i] = ReadTestFile(tools::JoinPath(dir, experiment::TestFileNameOf(size).text), size,
                             uniform, kBlockSize);
    }
  };
  // Small sets take less time to read than threads take to start.
  uint64_t bytes = 0;
  for (int i = 0; i < kSizes; ++i) {
    struct stat info;
    const std::string path = tools::JoinPath(
        dir, experiment::TestFileNameOf(experiment::kFirstSize + i * experiment::kSizeStep).text);
    if (stat(path.c_str(), &info) == 0) bytes += static_cast<uint64_t>(info.st_size);
  }
  const int threads = bytes < kSmallSet ? 1 : std::min(jobs, kSizes);
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  return rows;
}

}  // namespace expreport
