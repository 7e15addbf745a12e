// Batch commands without the screen, for scripts and fleets. Each returns
// the exit status (0 success, 1 failure) and on failure prints one line on
// standard error saying what failed.
#pragma once

#include <string>

#include "definition/definition.h"
#include "startup/program.h"

namespace lmr {

// Prints the radio's name, type, option and version on standard output.
int RunIdentifyBatch(const Definition& def, const Settings& settings);
// Receives the radio's memory (after checking its type) and saves it to file.
int RunReadBatch(const Definition& def, const Settings& settings, const std::string& file);
// Loads file and sends it to the radio.
int RunWriteBatch(const Definition& def, const Settings& settings, const std::string& file);

}  // namespace lmr
