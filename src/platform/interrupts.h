// Ctrl-C for a job that ends its work cleanly: the first interrupt asks it to
// stop taking new work, the second to cancel what is under way, the third
// ends the program at once.
#pragma once

namespace lmr {

// Installs the handler for SIGINT; returns 0 or the error number.
int CatchInterrupts();
// Interrupts so far.
int InterruptCount();
// Readable from the first interrupt on, to wake waits for it; -1 before
// CatchInterrupts.
int InterruptFd();
// Readable from the second interrupt on.
int SecondInterruptFd();

}  // namespace lmr
