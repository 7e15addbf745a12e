// Process-wide settings made once at start, and who this process is.
#pragma once

#include <cstdint>
#include <string>

namespace lmr {

// A write past a file-size limit or into a closed pipe fails with an error
// number instead of ending the program.
void IgnoreWriteSignals();
// For a run of a few milliseconds: memory freed stays with the process, as
// shrinking the heap costs more than the exit, which frees it anyway.
void KeepFreedMemory();

int64_t OwnProcessId();
// False once no process of that id runs on this machine.
bool ProcessRunning(int64_t pid);
// This machine's host name, "localhost" when it has none.
std::string HostName();

}  // namespace lmr
