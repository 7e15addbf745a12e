// The "FILE: " prompt with its directory browser.
#pragma once

#include <string>

#include "screen/ui.h"

namespace lmr {

// path holds the proposal on entry and the accepted name on return 0;
// returns 1 when the user pressed Esc.
int FileDialog(Ui& ui, std::string& path);

}  // namespace lmr
