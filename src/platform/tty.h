// Terminal tests.
#pragma once

namespace lmr {

// True when fd is a terminal (progress bars go only there).
bool IsTerminal(int fd);

}  // namespace lmr
