/*
 * Keeps one built page together with the screen code and image bytes it was made from, so that a
 * screen can be shown again without formatting it anew. BuildPage records both, and ShowScreen
 * redraws the kept page only while both still match. StartEditor drops the page and the layouts
 * found for the previous definition.
 */
#include "editor/editor.h"

#include <algorithm>

#include "editor/make_sheet.h"
#include "screen/codes.h"

namespace lmr {

void StartEditor(Editor& editor, const Definition& def) {
  editor.page.clear();
  editor.page_code = 0;
  editor.views = InitialViews(def);
  editor.layouts = {};
}

std::pair<int, int> MarkedLines(const Editor& editor, int code) {
  if (editor.mark_code != code || editor.mark_anchor == 0) return {0, 0};
  const int current = editor.views[ScreenOf(code)].current_line;
  return {std::min(current, editor.mark_anchor), std::max(current, editor.mark_anchor)};
}

// Found on first use and then kept. The reference points into the editor, so StartEditor makes it
// invalid.
const LineLayout& LayoutOf(Editor& editor, const Definition& def, int code) {
  std::optional<LineLayout>& layout = editor.layouts[ScreenOf(code)];
  if (!layout) layout = LinesOf(def, code);
  return *layout;
}

void BuildPage(Ui& ui, const Definition& def, const CloneImage& image, Editor& editor, int code,
               bool draw) {
  const int n = ScreenOf(code);
  MakeSheet(ui, def, image, def.screens[n], editor.views[n], code, editor.page, draw);
  editor.page_code = code;
  editor.page_bytes = image.bytes;
}

void ShowScreen(Ui& ui, const Definition& def, const CloneImage& image, Editor& editor, int code) {
  if (editor.page_code == code && editor.page_bytes == image.bytes) {
    const int n = ScreenOf(code);
    DrawPage(ui, def.screens[n], editor.views[n], editor.page);
  } else {
    BuildPage(ui, def, image, editor, code, /*draw=*/true);
  }
}

}  // namespace lmr
