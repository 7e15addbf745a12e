/*
 * Fills the page with heading, body and footer lines from the definition, then writes the
 * formatted fields over the body rows, one field at a time. The screen header doubles as working
 * state in the field loop: ScrollToField and DrawPage get the screen while its current field and
 * left column change, and the saved header goes back before the last draw.
 */
#include "sheet/make_sheet.h"

#include <algorithm>

#include "fields/format.h"
#include "image/conversions.h"
#include "screen/status.h"

namespace lmr {
namespace {

const std::string& SheetLine(const Definition& def, int index) {
  static const std::string empty;
  // Index 0 and anything out of range give the empty line.
  return index >= 1 && index <= kSheetLineCount ? def.sheet_lines[index] : empty;
}

}  // namespace

void MakeSheet(Ui& ui, const Definition& def, const CloneImage& image, Screen& screen,
               int screen_code, PageLines& page) {
  ShowStatus(ui, "Making a sheet ...");
  ScreenHeader& h = screen.header;
  const bool draw = ui.menu_path.rfind("99", 0) != 0;
  // At least 5 entries, because the heading loop writes page[1] to page[4] whatever the header's
  // line counts are.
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
  const ScreenHeader kept = h;
  h.left_column = 1;
  FieldSource source{image, def.field_table, def.radio_type, screen_code};
  for (int f = 1; f <= h.field_count && f <= static_cast<int>(screen.fields.size()); ++f) {
    h.current_field = static_cast<int16_t>(f);
    h.left_column = static_cast<int16_t>(h.left_column + ScrollToField(ui, screen));
    if (draw) DrawPage(ui, screen, page);
    ScreenField& field = screen.fields[f - 1];
    for (int u = 1; u <= h.line_count; ++u) {
      const auto [text, width] = FormatField(source, field.field_kind, u - 1, field.width);
      std::string& line = page[h.header_lines + u];
      size_t at = static_cast<size_t>(std::max(0, field.column - 1));
      if (at >= line.size()) continue;
      // Limiting n to the rest of the line keeps the row's length, so later columns stay in place.
      size_t n = std::min({static_cast<size_t>(std::max(0, width)), text.size(), line.size() - at});
      line.replace(at, n, text.substr(0, n));
    }
  }
  h = kept;
  if (draw) DrawPage(ui, screen, page);
}

}  // namespace lmr
