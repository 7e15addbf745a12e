// Process-wide settings made once at start.
#pragma once

namespace lmr {

// A write past a file-size limit or into a closed pipe fails with an error
// number instead of ending the program.
void IgnoreWriteSignals();

}  // namespace lmr
