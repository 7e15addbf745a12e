// The edit screen driver: highlight, movement, scrolling and field edits.
#pragma once

#include "editor/edit_field.h"
#include "editor/page.h"

#include <string>

namespace lmr {

// Runs the screen named by MenuPath's last code until Esc (MenuPath becomes
// that code + "00") or an extended key it does not use. Returns that key.
// current_file is shown on the status line at the first key.
KeyCode EditScreen(EditContext& ctx, Screen& screen, PageLines& page,
                   const std::string& current_file);

}  // namespace lmr
