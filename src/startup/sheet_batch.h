// "--sheet": the settings sheets of a clone file on standard output.
#pragma once

#include <string>

#include "definition/definition.h"
#include "startup/program.h"

namespace lmr {

// Prints what "print all screens" prints for file (the default image when
// empty), every line ended, no form feed, on standard output or saved
// atomically as out. Returns the exit status.
int RunSheetBatch(const Definition& def, const Settings& settings, const std::string& file,
                  const std::string& out = "");

}  // namespace lmr
