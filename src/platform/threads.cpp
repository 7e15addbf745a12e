/*
 * Asks Linux about the calling thread's CPU and timers; elsewhere it changes nothing and answers
 * -1 or false.
 */
#include "platform/threads.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#endif

namespace lmr {

int CurrentCpu() {
#if defined(__linux__)
  return sched_getcpu();
#else
  return -1;
#endif
}

bool KeepToCpu(int cpu) {
#if defined(__linux__)
  // CPU_SET has room for CPU_SETSIZE CPUs, so other numbers are refused first.
  if (cpu < 0 || cpu >= CPU_SETSIZE) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
#else
  (void)cpu;
  return false;
#endif
}

bool SetTimerSlack(std::chrono::microseconds slack) {
#if defined(__linux__)
  // The kernel counts in nanoseconds, so 50 becomes 50000; 0 would mean its default slack.
  return slack.count() > 0 &&
         prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack.count()) * 1000UL) == 0;
#else
  (void)slack;
  return false;
#endif
}

}  // namespace lmr
