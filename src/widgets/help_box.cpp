/*
 * Shows lines of text in a centred box, waits for a key and returns it. One drawing function
 * serves both the first display and the screen layer, and works out the box from the current
 * screen size each time. The cursor is hidden meanwhile and gets its old state back at the end.
 */
#include <algorithm>

#include "image/conversions.h"
#include "screen/display.h"
#include "screen/layers.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

// The box in the middle of the screen as large as it now is.
void DrawHelpBox(Ui& ui, const std::vector<std::string>& lines) {
  Display& d = ui.display;
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // Two edges and a blank on each side: a longest line of 10 gives width 13, which spans 14 cells
  // and leaves width - 3 = 10 for text.
  const int width = std::min(static_cast<int>(longest) + 3, d.cols - 1);
  const int height = std::min(static_cast<int>(lines.size()) + 1, d.rows - 2);
  const int top = std::max(1, (d.rows - 1 - height) / 2);
  const int left = std::max(1, (d.cols - width) / 2);
  d.SetPlainColour();
  DrawBox(ui, top, left, height, width);
  for (int i = 0; i + 1 < height && i < static_cast<int>(lines.size()); ++i) {
    d.PrintAt(top + 1 + i, left + 2, lines[i].substr(0, static_cast<size_t>(width - 3)));
  }
}

}  // namespace

KeyCode HelpBox(Ui& ui, const std::vector<std::string>& lines) {
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  DrawHelpBox(ui, lines);
  const ScreenLayer layer(ui, "Any key closes the box", [&ui, &lines] { DrawHelpBox(ui, lines); });
  d.cursor.visible = false;
  KeyCode key;
  do {
    key = WaitKey(ui);
  } while (key == KeyResize);
  d.cursor = saved;
  return key;
}

}  // namespace lmr
