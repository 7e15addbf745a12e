// What the edit screens keep while the program runs: the page of the screen
// shown and the image it mirrors, and where each screen's view stands.
#pragma once

#include <array>
#include <cstdint>

#include "definition/definition.h"
#include "editor/page.h"
#include "image/clone_image.h"
#include "screen/ui.h"

namespace lmr {

using ImageBytes = std::array<uint8_t, kImageSize>;

struct Editor {
  PageLines page;
  int page_code = 0;        // the screen (61-66) whose page is built; 0 none
  ImageBytes page_bytes{};  // the image the page was built from and kept up with
  ScreenViews views;
};

// Every view where the definition starts it, and no page.
void StartEditor(Editor& editor, const Definition& def);

// Shows edit screen code: its page as it stands while it still mirrors the
// image, else built anew from the image (drawn as it fills).
void ShowScreen(Ui& ui, const Definition& def, const CloneImage& image, Editor& editor, int code);

// The page of code rebuilt from the image, without drawing.
void BuildPage(Ui& ui, const Definition& def, const CloneImage& image, Editor& editor, int code,
               bool draw = false);

}  // namespace lmr
