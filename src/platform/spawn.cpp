/*
 * Starts programs by fork and exec and reaps them. The parent reads a pipe until the child has
 * either begun its program or sent the errno of a failed exec, so pid is set only when no failure
 * came back. The caller must then reap that child with WaitExit.
 */
#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace lmr {
namespace {

// argv as exec takes it, ending in a null pointer.
std::vector<char*> ExecArgs(const std::vector<std::string>& argv) {
  // The pointers refer to argv's own strings, so argv must outlive them.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

int Spawn(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd, int& pid) {
  if (argv.empty()) return kErrInvalidArgument;
  std::vector<char*> args = ExecArgs(argv);
  // The child reports a failed exec through a close-on-exec pipe.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return ErrorFromErrno(errno);
  pid_t child = fork();
  if (child < 0) {
    int err = errno;
    close(report[0]);
    close(report[1]);
    return ErrorFromErrno(err);
  }
  if (child == 0) {
    // Ignored signals stay ignored across exec, so the defaults are put back.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
    execvp(args[0], args.data());
    int err = errno;
    (void)!write(report[1], &err, sizeof err);
    _exit(127);
  }
  // With this end open here, the read below would never see the end of file that a successful exec
  // causes.
  close(report[1]);
  int exec_error = 0;
  ssize_t got;
  do {
    got = read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got > 0) {
    // The failed child is reaped here, as the caller gets no pid.
    WaitExit(child);
    return ErrorFromErrno(exec_error);
  }
  pid = child;
  return kErrNone;
}

int ExecProgram(const std::string& path, const std::vector<std::string>& argv) {
  std::vector<char*> args = ExecArgs(argv);
  execv(path.c_str(), args.data());
  return ErrorFromErrno(errno);
}

int WaitExit(int pid) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace lmr
