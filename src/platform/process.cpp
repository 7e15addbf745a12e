/*
 * Small wrappers over system calls for process-wide settings and identity.
 */
#include "platform/process.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace lmr {

void IgnoreWriteSignals() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

int64_t OwnProcessId() {
  return getpid();
}

bool ProcessRunning(int64_t pid) {
  // To kill, 0 and negative ids mean process groups. Signal 0 below only probes, and EPERM still
  // proves that the process exists.
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

}  // namespace lmr
