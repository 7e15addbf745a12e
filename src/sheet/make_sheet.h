// Building the page of an edit screen from the image.
#pragma once

#include "definition/definition.h"
#include "editor/page.h"
#include "image/clone_image.h"
#include "screen/ui.h"

namespace lmr {

// Rebuilds page for screen (code 61-66), drawing the view field by field
// unless MenuPath begins with "99". The screen's scroll position survives.
void MakeSheet(Ui& ui, const Definition& def, const CloneImage& image, Screen& screen,
               int screen_code, PageLines& page);

}  // namespace lmr
