// The process timer of bench/scale.sh. Runs command A (and B, if given)
// in folder DIR with standard input and output on /dev/null: one warm-up
// run of each, then RUNS rounds of A, B in turn. Prints one line of
// key=value figures: per command the median wall time and the median
// processor time (user + system, from wait4) in seconds, the largest peak
// resident set in KiB and the last exit code; with B, the medians of the
// ratios A/B taken round by round, so that a drift of the machine's speed
// over the rounds cancels.
//
// usage: timerun RUNS DIR A-COMMAND... [:: B-COMMAND...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Run {
  double wall = 0;
  double cpu = 0;
  long rssKiB = 0;
  int exitCode = 0;
};

double Now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const struct timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

Run RunOnce(const char* dir, char* const* argv) {
  double start = Now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(dir) != 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    std::exit(1);
  }
  Run r;
  r.wall = Now() - start;
  r.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  r.rssKiB = usage.ru_maxrss;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void Print(const char* prefix, const std::vector<Run>& runs) {
  std::vector<double> wall, cpu;
  long rss = 0;
  for (const Run& r : runs) {
    wall.push_back(r.wall);
    cpu.push_back(r.cpu);
    rss = std::max(rss, r.rssKiB);
  }
  std::printf("%s_wall=%.6f %s_cpu=%.6f %s_rss=%ld %s_exit=%d ", prefix, Median(wall), prefix,
              Median(cpu), prefix, rss, prefix, runs.back().exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: timerun RUNS DIR A-COMMAND... [:: B-COMMAND...]\n", stderr);
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  const char* dir = argv[2];
  char** a = argv + 3;
  char** b = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "::") == 0) {
      argv[i] = nullptr;
      b = argv + i + 1;
      break;
    }
  }
  if (rounds < 1 || (b && !*b)) {
    std::fputs("timerun: RUNS must be at least 1, and B a command\n", stderr);
    return 2;
  }
  RunOnce(dir, a);
  if (b) RunOnce(dir, b);
  std::vector<Run> runsA, runsB;
  std::vector<double> ratioWall, ratioCpu;
  for (int i = 0; i < rounds; ++i) {
    runsA.push_back(RunOnce(dir, a));
    if (!b) continue;
    runsB.push_back(RunOnce(dir, b));
    ratioWall.push_back(runsA.back().wall / runsB.back().wall);
    ratioCpu.push_back(runsA.back().cpu / std::max(runsB.back().cpu, 1e-6));
  }
  Print("a", runsA);
  if (b) {
    Print("b", runsB);
    std::printf("ratio_wall=%.3f ratio_cpu=%.3f", Median(ratioWall), Median(ratioCpu));
  }
  std::printf("\n");
  return 0;
}
