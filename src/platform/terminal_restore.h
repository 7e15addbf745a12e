// Puts the terminal back on every way out of the program: normal exit,
// std::terminate, SIGTERM, SIGHUP, SIGINT, SIGQUIT and the fatal signals.
// The signal path only writes a captured reset sequence and the saved
// termios, both safe inside a handler.
#pragma once

#include <string_view>

namespace lmr {

// Saves the terminal modes of fd; called before the terminal is taken over.
void SaveTerminalModes(int fd);
// Installs the handlers; reset is written to out_fd when restoring.
void ArmTerminalRestore(int out_fd, std::string_view reset);
// Removes the handlers again (the console restored the terminal itself).
void DisarmTerminalRestore();

}  // namespace lmr
