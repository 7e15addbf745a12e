/*
 * Relies on isatty, which gives 1 for a terminal and 0 otherwise.
 */
#include "platform/tty.h"

#include <unistd.h>

namespace lmr {

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

}  // namespace lmr
