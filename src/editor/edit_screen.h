// The edit screen driver: highlight, movement, scrolling and field edits.
#pragma once

#include "editor/edit_field.h"
#include "editor/page.h"

namespace lmr {

// Runs the screen named by MenuPath's last code until Esc (MenuPath becomes
// that code + "00") or an extended key it does not use. Returns that key.
KeyCode EditScreen(EditContext& ctx, Screen& screen, PageLines& page);

}  // namespace lmr
