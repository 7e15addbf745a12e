// The width of a terminal, for output that redraws lines in place.
#pragma once

namespace lmr {

// Columns of the terminal on fd; fallback when fd is none or cannot tell.
int TerminalColumns(int fd, int fallback);

}  // namespace lmr
