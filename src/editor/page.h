// The page behind an edit screen, where its view stands, and the helpers
// that show it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "fields/format.h"
#include "screen/layers.h"
#include "screen/ui.h"

namespace lmr {

// PageLines: index 0 unused, then the headings, one body line per record and
// the closing line.
using PageLines = std::vector<std::string>;

// Where the view of an edit screen stands (TopLine, LeftColumn, CurrentLine,
// CurrentField), and the width each field was last shown with (the rules
// that fix their own width change it). The definition gives the start.
struct ScreenView {
  int top_line = 0;
  int left_column = 0;
  int current_line = 0;
  int current_field = 0;
  std::vector<int> widths;  // widths[f - 1] of field f

  int Width(int field) const { return widths[field - 1]; }
};

// views[n] of screen n; element 0 unused.
using ScreenViews = std::array<ScreenView, kScreenCount + 1>;

ScreenView InitialView(const Screen& screen);
ScreenViews InitialViews(const Definition& def);

// The definition lays its views out for an 80 x 25 screen. A larger
// terminal adds its extra columns to the view (as far as whole columns of
// the page go) and its extra rows, less the row of the key hint.
constexpr int kLayoutCols = 80;
constexpr int kLayoutRows = 25;
struct ViewSize {
  int width = 0;
  int height = 0;
};
ViewSize ShownSize(const Ui& ui, const Screen& screen, const ScreenView& view);

// One page line as the view shows it from its column on, to the screen's
// edge; a page column cut at the view's right edge is marked as continuing.
std::string DrawPageLine(const Ui& ui, const Screen& screen, const ScreenView& view,
                         const std::string& line, int fixed);
void DrawPage(Ui& ui, const Screen& screen, const ScreenView& view, const PageLines& page);
// Change of LeftColumn that brings CurrentField into view (0 if none).
int ScrollToField(const Ui& ui, const Screen& screen, const ScreenView& view);
// Change of TopLine that brings CurrentLine into view (0 if none).
int ScrollToLine(const Ui& ui, const Screen& screen, const ScreenView& view);

// Formats field for record into its columns of line (never changing the
// line's length), starting from width; returns the width it was shown with.
int PutField(const FieldSource& source, const ScreenField& field, int width, int record,
             std::string& line);

}  // namespace lmr
