// The command shell: $SHELL (else /bin/sh), run on the restored terminal.
#pragma once

#include <string_view>

namespace lmr {

// Prints greeting on its own line, runs command (empty: an interactive
// shell) and waits for it. Returns an error number (7 when it cannot start).
int RunShell(std::string_view command, std::string_view greeting);

}  // namespace lmr
