/*
 * Asks the terminal driver for its window size and treats a width of 0 as unknown.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>

namespace lmr {

int TerminalColumns(int fd, int fallback) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return fallback;
}

}  // namespace lmr
