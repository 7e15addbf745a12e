/*
 * Prints a greeting, then starts a command or an interactive shell as a child and blocks until it
 * ends; its exit status is dropped.
 */
#include "platform/shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/spawn.h"

namespace lmr {

int RunShell(std::string_view command, std::string_view greeting) {
  std::printf("%.*s\n", static_cast<int>(greeting.size()), greeting.data());
  // Flushed before the fork, or the greeting could come after the shell's output.
  std::fflush(stdout);
  const char* shell = std::getenv("SHELL");
  std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  std::vector<std::string> argv = {program, "-i"};
  if (!command.empty()) argv = {program, "-c", std::string(command)};
  int pid = -1;
  if (Spawn(argv, -1, -1, -1, pid) != kErrNone) return kErrOutOfMemory;
  WaitExit(pid);
  return kErrNone;
}

}  // namespace lmr
