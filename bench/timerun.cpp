// The process timer of bench/scale.sh. Runs command A (and B and C, if
// given) in folder DIR with standard input and output on /dev/null: one
// warm-up run of each, then RUNS rounds of A, B, C in turn. Prints one line
// of key=value figures: per command the median wall time and the median
// processor time (user + system, from wait4) in seconds, the largest peak
// resident set in KiB and the last exit code; with B (and C), the medians of
// the ratios A/B (A/C) taken round by round, so that a drift of the
// machine's speed over the rounds cancels.
//
// usage: timerun RUNS DIR A-COMMAND... [:: B-COMMAND... [:: C-COMMAND...]]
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
    std::fputs("usage: timerun RUNS DIR A-COMMAND... [:: B-COMMAND... [:: C-COMMAND...]]\n",
               stderr);
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  const char* dir = argv[2];
  std::vector<char**> commands = {argv + 3};
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "::") == 0) {
      argv[i] = nullptr;
      commands.push_back(argv + i + 1);
    }
  }
  bool empty = false;
  for (char** c : commands) empty = empty || !*c;
  if (rounds < 1 || empty || commands.size() > 3) {
    std::fputs("timerun: RUNS must be at least 1, and at most three commands given\n", stderr);
    return 2;
  }
  for (char** c : commands) RunOnce(dir, c);
  std::vector<std::vector<Run>> runs(commands.size());
  std::vector<std::vector<double>> ratioWall(commands.size()), ratioCpu(commands.size());
  for (int i = 0; i < rounds; ++i) {
    for (size_t k = 0; k < commands.size(); ++k) runs[k].push_back(RunOnce(dir, commands[k]));
    for (size_t k = 1; k < commands.size(); ++k) {
      ratioWall[k].push_back(runs[0].back().wall / runs[k].back().wall);
      ratioCpu[k].push_back(runs[0].back().cpu / std::max(runs[k].back().cpu, 1e-6));
    }
  }
  const char* prefixes[] = {"a", "b", "c"};
  for (size_t k = 0; k < commands.size(); ++k) Print(prefixes[k], runs[k]);
  // A/B keeps the plain names; A/C is ratio_c.
  const char* ratioNames[] = {"", "ratio", "ratio_c"};
  for (size_t k = 1; k < commands.size(); ++k) {
    std::printf("%s_wall=%.3f %s_cpu=%.3f ", ratioNames[k], Median(ratioWall[k]), ratioNames[k],
                Median(ratioCpu[k]));
  }
  std::printf("\n");
  return 0;
}
