// Building the page of an edit screen from the image.
#pragma once

#include "definition/definition.h"
#include "editor/page.h"
#include "image/clone_image.h"
#include "screen/ui.h"

namespace lmr {

// Rebuilds page for screen (code 61-66), drawing the view field by field
// when draw is set. The view's position survives; its widths become those
// the fields were shown with.
void MakeSheet(Ui& ui, const Definition& def, const CloneImage& image, const Screen& screen,
               ScreenView& view, int screen_code, PageLines& page, bool draw = true);

}  // namespace lmr
