/*
 * Works out how much of a page fits the terminal, draws that part and computes the scrolling
 * needed to reach a field or line. ShownSize is the common base: drawing and both scroll functions
 * take the view's size from it, so they agree on what is visible. Page columns and lines count
 * from 1, while string positions count from 0. The scroll functions only return a change, which
 * the caller adds to the view.
 */
#include "editor/page.h"

#include <algorithm>

#include "screen/display.h"

namespace lmr {

ScreenView InitialView(const Screen& screen) {
  const ScreenHeader& h = screen.header;
  ScreenView view{h.top_line, h.left_column, h.current_line, h.current_field, {}};
  for (const ScreenField& field : screen.fields) view.widths.push_back(field.width);
  return view;
}

ScreenViews InitialViews(const Definition& def) {
  ScreenViews views;
  for (int n = 1; n <= kScreenCount; ++n) views[n] = InitialView(def.screens[n]);
  return views;
}

namespace {

// Whether page column c (1-based) is the first one past a field's value: a
// place where the view can end without cutting a column.
bool IsColumnEnd(const Screen& screen, int c) {
  for (const ScreenField& f : screen.fields) {
    if (f.scroll_right == c) return true;
  }
  return false;
}

// The page column just past the last field: where the page ends.
int PageEnd(const Screen& screen) {
  int end = 0;
  for (const ScreenField& f : screen.fields) end = std::max<int>(end, f.scroll_right);
  return end;
}

// Whether page column c lies inside a field's value that goes on past it.
bool CutsAField(const Screen& screen, int c) {
  for (const ScreenField& f : screen.fields) {
    // The field's last column is excluded, as nothing is cut there: for column 33 and width 10,
    // columns 33-41 count and 42 does not.
    if (c >= f.column && c < f.column + f.width - 1) return true;
  }
  return false;
}

// Line drawing and blanks are frame, not a column's text.
bool IsFrame(unsigned char ch) {
  // 0xB3-0xDA are the line drawing characters of code page 437.
  return ch == ' ' || (ch >= 0xB3 && ch <= 0xDA);
}

}  // namespace

ViewSize ShownSize(const Ui& ui, const Screen& screen, const ScreenView& view) {
  const ScreenHeader& h = screen.header;
  ViewSize size{h.view_width, h.view_height};
  const int extra_rows = ui.display.rows - kLayoutRows - (HintRow(ui) != 0 ? 1 : 0);
  if (extra_rows > 0) size.height += extra_rows;
  // The view may grow by the terminal's extra columns but not past its right edge.
  const int room = std::min<int>(h.view_width + ui.display.cols - kLayoutCols,
                                 ui.display.cols - h.view_column + 1);
  // Tries the widest view first and stops at a clean end. With 100 columns and a layout width of
  // 40, it starts at 60 and settles on 42 if a field's scroll_right is 43. If none fits, the
  // layout width stays.
  for (int w = room; w > h.view_width; --w) {
    const int past = view.left_column + w;  // the first page column not shown
    if (past > PageEnd(screen) || IsColumnEnd(screen, past)) {
      size.width = w;
      break;
    }
  }
  return size;
}

std::string DrawPageLine(const Ui& ui, const Screen& screen, const ScreenView& view,
                         const std::string& line, int fixed) {
  const ScreenHeader& h = screen.header;
  int cols = ui.display.cols;
  const int width = ShownSize(ui, screen, view).width;
  std::string text = line.substr(0, std::max(0, fixed));
  // The fixed columns stay put and the rest scrolls: with left_column 1 and 6 fixed columns, the
  // scrolled part starts at index 6, page column 7.
  size_t from = static_cast<size_t>(std::max(0, view.left_column + fixed - 1));
  int count = width - fixed;
  if (from < line.size() && count > 0) text += line.substr(from, count);
  // A column cut at the right edge says that it goes on.
  const int last = view.left_column + width - 1;  // the last page column shown
  if (count > 0 && static_cast<int>(text.size()) == width && last < static_cast<int>(line.size()) &&
      CutsAField(screen, last) && !IsFrame(static_cast<unsigned char>(text.back()))) {
    text.back() = ui.rich_display ? '\xAF' : '>';
  }
  // Padding to the screen's edge overwrites whatever an earlier, longer line left there.
  text += std::string(cols, ' ');
  text.resize(std::max(0, cols - h.view_column + 1));
  return text;
}

void DrawPage(Ui& ui, const Screen& screen, const ScreenView& view, const PageLines& page) {
  const ScreenHeader& h = screen.header;
  const int height = ShownSize(ui, screen, view).height;
  Display& d = ui.display;
  auto line = [&](int index) -> const std::string& {
    static const std::string empty;
    return index >= 0 && index < static_cast<int>(page.size()) ? page[index] : empty;
  };
  if (h.header_lines >= 1) {
    // The first heading keeps everything up to its closing bracket in place, even where that is
    // wider than the fixed columns.
    size_t bracket = line(1).find(']');
    int fixed = std::max<int>(h.fixed_width, bracket == std::string::npos ? 0 : bracket + 1);
    d.PrintAt(h.view_row, h.view_column, DrawPageLine(ui, screen, view, line(1), fixed));
  }
  for (int i = 2; i <= h.header_lines; ++i) {
    d.PrintAt(h.view_row + i - 1, h.view_column,
              DrawPageLine(ui, screen, view, line(i), h.fixed_width));
  }
  // Body lines stop above the hint row, or above the last row when there is no hint.
  const int bottom = HintRow(ui) != 0 ? HintRow(ui) - 1 : d.rows - 1;
  for (int l = view.top_line + h.header_lines; l <= view.top_line + height; ++l) {
    int row = l - view.top_line + h.view_row;
    if (row > bottom) break;
    d.PrintAt(row, h.view_column, DrawPageLine(ui, screen, view, line(l), h.fixed_width));
  }
  for (int row = h.view_row + height + 1; row < d.rows - 1; ++row) {
    d.PrintAt(row, 1, std::string(d.cols, ' '));
  }
}

int ScrollToField(const Ui& ui, const Screen& screen, const ScreenView& view) {
  const ScreenHeader& h = screen.header;
  const ScreenField& f = screen.fields[view.current_field - 1];
  int left = f.scroll_left - view.left_column + h.view_column;
  int right = f.scroll_right - view.left_column + h.view_column;
  int left_limit = h.view_column + h.fixed_width;
  int right_limit =
      std::min(h.view_column + ShownSize(ui, screen, view).width, ui.display.cols + 1);
  int result = 0;
  // The + 1 lets scroll_left lie one column before the fixed edge: 6 against a limit of 7 gives 0,
  // no scrolling.
  if (left < left_limit) result = left - left_limit + 1;
  // Checked last, so the right edge wins when a field is too wide for both.
  if (right > right_limit) result = right - right_limit;
  return result;
}

int ScrollToLine(const Ui& ui, const Screen& screen, const ScreenView& view) {
  const ScreenHeader& h = screen.header;
  int y = view.current_line - view.top_line + h.view_row;
  int top_limit = h.view_row + h.header_lines;
  const int bottom_row = HintRow(ui) != 0 ? HintRow(ui) - 1 : ui.display.rows - 1;
  int bottom_limit = std::min(h.view_row + ShownSize(ui, screen, view).height - 1, bottom_row - 1);
  int result = 0;
  if (y > bottom_limit) result = y - bottom_limit;
  // Checked last, so keeping the line below the headings takes precedence.
  if (y < top_limit) result = y - top_limit;
  return result;
}

int PutField(const FieldSource& source, const ScreenField& field, int width, int record,
             std::string& line) {
  const auto [text, shown] = FormatField(source, field.field_kind, record, width);
  size_t at = static_cast<size_t>(std::max(0, field.column - 1));
  // A field beyond the line's end writes nothing, but its width is still reported.
  if (at >= line.size()) return shown;
  // Clipping to the shown width, the text and the rest of the line keeps the line's length
  // unchanged.
  size_t n = std::min({static_cast<size_t>(std::max(0, shown)), text.size(), line.size() - at});
  line.replace(at, n, text.substr(0, n));
  return shown;
}

}  // namespace lmr
