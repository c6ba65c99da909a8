// gnuplot run as a child (see gnuplot.h).
#include "tools/expreport/gnuplot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tools/common/program.h"

extern char** environ;

namespace expreport {
namespace {

void Complain(const std::string& message) { tools::Complain("expreport", message); }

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

}  // namespace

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

}  // namespace expreport
