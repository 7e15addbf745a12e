/*
 * Builds a screen's page in two passes: first the headings, footer and labelled body lines from
 * the definition's sheet lines, then the values, field by field down all records. A copy of the
 * view scrolls along with the fields, so the caller's position is kept and only the widths are
 * handed back.
 */
#include "editor/make_sheet.h"

#include <algorithm>

#include "fields/format.h"
#include "image/conversions.h"
#include "screen/status.h"

namespace lmr {
namespace {

const std::string& SheetLine(const Definition& def, int index) {
  static const std::string empty;
  return index >= 1 && index <= kSheetLineCount ? def.sheet_lines[index] : empty;
}

}  // namespace

void MakeSheet(Ui& ui, const Definition& def, const CloneImage& image, const Screen& screen,
               ScreenView& view, int screen_code, PageLines& page, bool draw) {
  ShowStatus(ui, "Making a sheet ...");
  const ScreenHeader& h = screen.header;
  // Never below 5, since headings 1-4 are written whatever header_lines says; body lines then
  // overwrite the surplus ones.
  page.assign(std::max(5, h.header_lines + h.line_count + 2), std::string());
  for (int i = 0; i < 4; ++i) page[i + 1] = SheetLine(def, h.heading_lines[i]);
  page[h.header_lines + h.line_count + 1] = SheetLine(def, h.footer_line);
  for (int r = 1; r <= h.line_count; ++r) {
    std::string line = SheetLine(def, h.body_line);
    std::string label =
        r <= static_cast<int>(screen.lines.size()) ? TrimRight(screen.lines[r - 1]) : "";
    line.replace(0, std::min(label.size(), line.size()), label.substr(0, line.size()));
    page[h.header_lines + r] = line;
  }
  ScreenView moving = view;  // the view as it steps through the fields
  moving.left_column = 1;
  FieldSource source{image, def.field_table, def.radio_type, screen_code};
  for (int f = 1; f <= h.field_count && f <= static_cast<int>(screen.fields.size()); ++f) {
    moving.current_field = f;
    moving.left_column += ScrollToField(ui, screen, moving);
    if (draw) DrawPage(ui, screen, moving, page);
    const ScreenField& field = screen.fields[f - 1];
    // A reference, so the width one record returns is the starting width of the next.
    int& width = moving.widths[f - 1];
    for (int u = 1; u <= h.line_count; ++u) {
      width = PutField(source, field, width, u - 1, page[h.header_lines + u]);
    }
  }
  view.widths = moving.widths;
  if (draw) DrawPage(ui, screen, view, page);
}

}  // namespace lmr
