// The main command loop, steered by MenuPath.
#pragma once

#include "startup/program.h"

namespace lmr {

// Runs until the user leaves the program (code 14).
void RunMainLoop(Program& program);

// Repaints the levels of MenuPath from the first one that changed since
// saved_path.
void Repaint(Program& program, const std::string& saved_path);
// Every level anew, after the screen changed size.
void RepaintAll(Program& program);

}  // namespace lmr
