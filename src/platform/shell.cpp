#include "platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/errors.h"

namespace lmr {

int RunShell(std::string_view command, std::string_view greeting) {
  std::printf("%.*s\n", static_cast<int>(greeting.size()), greeting.data());
  std::fflush(stdout);
  const char* shell = std::getenv("SHELL");
  std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  std::string cmd(command);
  // The child reports a failed exec through a close-on-exec pipe.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kErrOutOfMemory;
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return kErrOutOfMemory;
  }
  if (pid == 0) {
    close(report[0]);
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (cmd.empty()) {
      execl(program.c_str(), program.c_str(), "-i", static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), program.c_str(), "-c", cmd.c_str(), static_cast<char*>(nullptr));
    }
    int err = errno;
    (void)!write(report[1], &err, sizeof err);
    _exit(127);
  }
  close(report[1]);
  int exec_error = 0;
  ssize_t got;
  do {
    got = read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ErrorFromErrno(errno);
  }
  return got > 0 ? kErrOutOfMemory : kErrNone;
}

}  // namespace lmr
