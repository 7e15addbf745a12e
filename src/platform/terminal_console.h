// The ncursesw console on a given terminal; MakeTerminalConsole opens it on
// stdin and stdout.
#pragma once

#include <memory>

#include "platform/console.h"

namespace lmr {

struct TerminalSetup {
  const char* term = nullptr;  // terminal type; nullptr takes $TERM
  int in_fd = 0;
  int out_fd = 1;
};

// nullptr when the terminal cannot be opened.
std::unique_ptr<Console> OpenTerminalConsole(const TerminalSetup& setup);

}  // namespace lmr
