/*
 * Draws frames and blanks rectangles by printing strings to the display, with both edges of an
 * area included. A box is a frame whose inside is then cleared, up to but not over its border.
 * ClearArea puts the cursor state back as it found it.
 */
#include <string>

#include "screen/display.h"
#include "widgets/widgets.h"

namespace lmr {

void DrawFrame(Ui& ui, int top, int left, int bottom, int right) {
  // Columns 3 to 10 have 6 cells between them; 3 to 5 have 1, too few for a frame.
  const int inner = right - left - 1;
  if (inner <= 1) return;
  const bool rich = ui.rich_display;
  const char horizontal = rich ? '\xC4' : '-';
  const char vertical = rich ? '\xB3' : '|';
  Display& d = ui.display;
  const std::string line(inner, horizontal);
  d.PrintAt(top, left, (rich ? "\xDA" : "+") + line + (rich ? "\xBF" : "+"));
  for (int row = top + 1; row < bottom; ++row) {
    d.PrintAt(row, right, std::string(1, vertical));
    d.PrintAt(row, left, std::string(1, vertical));
  }
  d.PrintAt(bottom, left, (rich ? "\xC0" : "+") + line + (rich ? "\xD9" : "+"));
}

// height and width are distances, not cell counts: top 2 and height 3 put the bottom edge on row
// 5.
void DrawBox(Ui& ui, int top, int left, int height, int width) {
  DrawFrame(ui, top, left, top + height, left + width);
  ClearArea(ui, top + 1, left + 1, top + height - 1, left + width - 1);
}

void ClearArea(Ui& ui, int top, int left, int bottom, int right) {
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  // A right edge far before left would give a negative count, which turns into a huge string
  // length.
  if (right >= left) {
    const std::string blanks(right - left + 1, ' ');
    for (int row = top; row <= bottom; ++row) d.PrintAt(row, left, blanks);
  }
  d.cursor = saved;
}

}  // namespace lmr
