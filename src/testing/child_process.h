// Test support: helper processes that tests start, their output on a pipe.
#pragma once

#include <string>
#include <vector>

namespace lmr {

// A program started with its standard output on a pipe.
struct ChildProcess {
  int pid = -1;
  int output_fd = -1;
};
// Starts argv[0] (a path) with argv; returns 0 or the error number.
int StartChild(const std::vector<std::string>& argv, ChildProcess& child);
// Reads one line of the child's output (without its line end), waiting at
// most timeout_ms; false at its end or on time-out.
bool ReadChildLine(ChildProcess& child, std::string& line, int timeout_ms);
// Waits for the child to end and closes the pipe; its exit status, or -1
// when it did not exit normally.
int WaitChild(ChildProcess& child);
// Ends the child (SIGTERM), reaps it and closes the pipe.
void StopChild(ChildProcess& child);

}  // namespace lmr
