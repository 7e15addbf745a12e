// The edit screen driver: highlight, movement, scrolling and field edits.
#pragma once

#include <string>

#include "editor/edit_field.h"
#include "editor/editor.h"

namespace lmr {

// Runs the screen named by MenuPath's last code until Esc (MenuPath becomes
// that code + "00") or an extended key it does not use. Returns that key.
// The screen's view in editor stands where it was left; its page is built
// first unless it is the one shown. current_file is shown on the status
// line at the first key; an undone load or receive names its file again.
KeyCode EditScreen(EditContext& ctx, Editor& editor, std::string& current_file);

}  // namespace lmr
