/*
 * Forks before setting the limit, so that the limit and the ignored signal end with the child and
 * the calling test keeps its own.
 */
#include "testing/file_size_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace lmr {

int RunWithFileSizeLimit(int64_t max_bytes, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(max_bytes), static_cast<rlim_t>(max_bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
    // Only the low eight bits survive: 256 comes back as 0. 255 also marks a failed setup, so a
    // body returning it yields -1.
    _exit(body() & 0xFF);
  }
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace lmr
