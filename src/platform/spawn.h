// Starting and reaping child programs, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace lmr {

// Starts argv[0] (searched on PATH when it holds no "/") with argv. The
// child's standard input, output and error become in_fd, out_fd and err_fd
// (-1 keeps the parent's). A program that cannot be started is reported here,
// as its exec error number, not as an exit status. Returns 0 and sets pid.
int Spawn(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd, int& pid);

// Replaces the running program with path, given argv; returns only when that
// fails, with the error number.
int ExecProgram(const std::string& path, const std::vector<std::string>& argv);

// Waits for the child; its exit status, or -1 when it did not exit normally.
int WaitExit(int pid);

}  // namespace lmr
