// The edit screen driver: highlight, movement, scrolling and field edits.
#pragma once

#include <string>

#include "editor/edit_field.h"
#include "editor/page.h"

namespace lmr {

// Runs the screen named by MenuPath's last code until Esc (MenuPath becomes
// that code + "00") or an extended key it does not use. Returns that key.
// view is where the screen's view stands, kept between visits. current_file
// is shown on the status line at the first key.
KeyCode EditScreen(EditContext& ctx, const Screen& screen, ScreenView& view, PageLines& page,
                   const std::string& current_file);

}  // namespace lmr
