// What the edit screens keep while the program runs: the page of the screen
// shown and the image it mirrors, where each screen's view stands, the undo
// history, the lines copied, the lines marked and the text last found.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "definition/definition.h"
#include "editor/history.h"
#include "editor/lines.h"
#include "editor/page.h"
#include "image/clone_image.h"
#include "screen/ui.h"

namespace lmr {

struct Editor {
  PageLines page;
  int page_code = 0;        // the screen (61-66) whose page is built; 0 none
  ImageBytes page_bytes{};  // the image the page was built from and kept up with
  ScreenViews views;
  History history;
  Clipboard clipboard;
  std::optional<CloneImage> blank;  // the definition's default image: blank lines
  int mark_code = 0;                // the screen whose lines are being marked; 0 none
  int mark_anchor = 0;              // the page line the mark started on
  std::string find_text;
  // The line layout of each screen, found once: the definition stays as read.
  std::array<std::optional<LineLayout>, kScreenCount + 1> layouts;
};

const LineLayout& LayoutOf(Editor& editor, const Definition& def, int code);

// The page lines marked on screen code, first and last; {0, 0} for none.
std::pair<int, int> MarkedLines(const Editor& editor, int code);

// Every view where the definition starts it, and no page.
void StartEditor(Editor& editor, const Definition& def);

// Shows edit screen code: its page as it stands while it still mirrors the
// image, else built anew from the image (drawn as it fills).
void ShowScreen(Ui& ui, const Definition& def, const CloneImage& image, Editor& editor, int code);

// The page of code rebuilt from the image, without drawing.
void BuildPage(Ui& ui, const Definition& def, const CloneImage& image, Editor& editor, int code,
               bool draw = false);

}  // namespace lmr
