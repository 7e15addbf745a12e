// Program start: command line, data files, the definition, the first image
// and the first screen; then the main loop or a batch command.
#pragma once

namespace lmr {

// Returns the process exit status.
int RunProgram(int argc, char** argv);

}  // namespace lmr
