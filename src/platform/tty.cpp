#include "platform/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace lmr {

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

int StartChild(const std::vector<std::string>& argv, ChildProcess& child) {
  if (argv.empty()) return kErrInvalidArgument;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return ErrorFromErrno(errno);
  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    close(out[0]);
    close(out[1]);
    return ErrorFromErrno(err);
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  child.pid = pid;
  child.output_fd = out[0];
  return 0;
}

bool ReadChildLine(ChildProcess& child, std::string& line, int timeout_ms) {
  line.clear();
  for (;;) {
    pollfd in{child.output_fd, POLLIN, 0};
    int ready = poll(&in, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char ch;
    ssize_t got = read(child.output_fd, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (ch == '\n') return true;
    line += ch;
  }
}

int WaitChild(ChildProcess& child) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(child.pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  child.pid = -1;
  StopChild(child);
  return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void StopChild(ChildProcess& child) {
  if (child.pid > 0) {
    kill(child.pid, SIGTERM);
    while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    child.pid = -1;
  }
  if (child.output_fd >= 0) {
    close(child.output_fd);
    child.output_fd = -1;
  }
}

}  // namespace lmr
