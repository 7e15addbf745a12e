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

std::string DrawPageLine(const Ui& ui, const ScreenHeader& header, const ScreenView& view,
                         const std::string& line, int fixed) {
  int cols = ui.display.cols;
  std::string text = line.substr(0, std::max(0, fixed));
  size_t from = static_cast<size_t>(std::max(0, view.left_column + fixed - 1));
  int count = header.view_width - fixed;
  if (from < line.size() && count > 0) text += line.substr(from, count);
  text += std::string(cols, ' ');
  text.resize(std::max(0, cols - header.view_column + 1));
  return text;
}

void DrawPage(Ui& ui, const Screen& screen, const ScreenView& view, const PageLines& page) {
  const ScreenHeader& h = screen.header;
  Display& d = ui.display;
  auto line = [&](int index) -> const std::string& {
    static const std::string empty;
    return index >= 0 && index < static_cast<int>(page.size()) ? page[index] : empty;
  };
  if (h.header_lines >= 1) {
    size_t bracket = line(1).find(']');
    int fixed = std::max<int>(h.fixed_width, bracket == std::string::npos ? 0 : bracket + 1);
    d.PrintAt(h.view_row, h.view_column, DrawPageLine(ui, h, view, line(1), fixed));
  }
  for (int i = 2; i <= h.header_lines; ++i) {
    d.PrintAt(h.view_row + i - 1, h.view_column, DrawPageLine(ui, h, view, line(i), h.fixed_width));
  }
  for (int l = view.top_line + h.header_lines; l <= view.top_line + h.view_height; ++l) {
    int row = l - view.top_line + h.view_row;
    if (row > d.rows - 1) break;
    d.PrintAt(row, h.view_column, DrawPageLine(ui, h, view, line(l), h.fixed_width));
  }
  for (int row = h.view_row + h.view_height + 1; row < d.rows - 1; ++row) {
    d.PrintAt(row, 1, std::string(d.cols, ' '));
  }
}

int ScrollToField(const Ui& ui, const Screen& screen, const ScreenView& view) {
  const ScreenHeader& h = screen.header;
  const ScreenField& f = screen.fields[view.current_field - 1];
  int left = f.scroll_left - view.left_column + h.view_column;
  int right = f.scroll_right - view.left_column + h.view_column;
  int left_limit = h.view_column + h.fixed_width;
  int right_limit = std::min(h.view_column + h.view_width, ui.display.cols + 1);
  int result = 0;
  if (left < left_limit) result = left - left_limit + 1;
  if (right > right_limit) result = right - right_limit;
  return result;
}

int ScrollToLine(const Ui& ui, const Screen& screen, const ScreenView& view) {
  const ScreenHeader& h = screen.header;
  int y = view.current_line - view.top_line + h.view_row;
  int top_limit = h.view_row + h.header_lines;
  int bottom_limit = std::min(h.view_row + h.view_height - 1, ui.display.rows - 2);
  int result = 0;
  if (y > bottom_limit) result = y - bottom_limit;
  if (y < top_limit) result = y - top_limit;
  return result;
}

int PutField(const FieldSource& source, const ScreenField& field, int width, int record,
             std::string& line) {
  const auto [text, shown] = FormatField(source, field.field_kind, record, width);
  size_t at = static_cast<size_t>(std::max(0, field.column - 1));
  if (at >= line.size()) return shown;
  size_t n = std::min({static_cast<size_t>(std::max(0, shown)), text.size(), line.size() - at});
  line.replace(at, n, text.substr(0, n));
  return shown;
}

}  // namespace lmr
