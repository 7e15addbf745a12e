#include "platform/process.h"

#include <signal.h>

namespace lmr {

void IgnoreWriteSignals() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace lmr
