/*
 * Turns SIGINT into something a poll loop can wait on: the handler counts each signal and writes a
 * byte to the pipe for that count, and the accessors hand out the read ends.
 */
#include "platform/interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/errors.h"

namespace lmr {

namespace {

std::atomic<int> g_count{0};
int g_pipe[2] = {-1, -1};
int g_second[2] = {-1, -1};

void OnInterrupt(int) {
  int seen = g_count.fetch_add(1) + 1;
  int to = seen == 1 ? g_pipe[1] : seen == 2 ? g_second[1] : -1;
  if (to >= 0) {
    // write may change errno, which the interrupted code may be about to read.
    int saved = errno;
    (void)!write(to, "!", 1);
    errno = saved;
  }
  if (seen >= 3) {
    // SIGINT is blocked while its handler runs, so the raised signal takes its default action once
    // the handler returns.
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
  }
}

}  // namespace

int CatchInterrupts() {
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return ErrorFromErrno(errno);
  if (g_second[0] < 0 && pipe2(g_second, O_CLOEXEC | O_NONBLOCK) != 0) {
    return ErrorFromErrno(errno);
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGINT, &action, nullptr) != 0) return ErrorFromErrno(errno);
  return kErrNone;
}

int InterruptCount() {
  return g_count.load();
}

int InterruptFd() {
  return g_pipe[0];
}

int SecondInterruptFd() {
  return g_second[0];
}

}  // namespace lmr
