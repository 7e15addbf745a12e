// How the calling thread runs: on which CPU, and how late its sleeps may end.
#pragma once

#include <chrono>

namespace lmr {

// The CPU the calling thread runs on now; -1 where the system does not tell.
int CurrentCpu();

// Keeps the calling thread (and the threads it starts from now on) on cpu.
// Threads that sleep and wake hundreds of times a second cost a fraction as
// much together on one CPU: each wake finds it warm, and no other CPU has to
// be woken for it. False where the system cannot.
bool KeepToCpu(int cpu);

// Lets the calling thread's sleeps and time-outs end up to slack late, so
// that the system can wake it together with others. False where it cannot.
bool SetTimerSlack(std::chrono::microseconds slack);

}  // namespace lmr
