/*
 * Runs a helper program with its output on a pipe, for tests to read line by line. After a
 * successful StartChild, either WaitChild or StopChild must follow to reap the process and close
 * the pipe; both leave the fields at -1, so a further StopChild does nothing.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/spawn.h"

namespace lmr {

int StartChild(const std::vector<std::string>& argv, ChildProcess& child) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return ErrorFromErrno(errno);
  int pid = -1;
  int started = Spawn(argv, -1, out[1], -1, pid);
  // While the parent held a write end, reading would not see the end of the output after the child
  // exits.
  close(out[1]);
  if (started != kErrNone) {
    close(out[0]);
    return started;
  }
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
    // One byte at a time, so nothing beyond the line end is taken from the next call.
    ssize_t got = read(child.output_fd, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (ch == '\n') return true;
    line += ch;
  }
}

int WaitChild(ChildProcess& child) {
  int status = WaitExit(child.pid);
  // Cleared first, so StopChild only closes the pipe and does not signal a process already reaped.
  child.pid = -1;
  StopChild(child);
  return status;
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
