/*
 * Turns screens into printed lines and sends each through Emit, to the sink if one is set and
 * otherwise to the printer. A sheet is a title, the page cut into its sections and an empty line;
 * a job is one or more sheets closed by a form feed. Error numbers travel back as return values, 0
 * for success, and the first one stops the printing. The same number is left in ctx.ui for the
 * screen to show.
 */
#include "printing/print.h"

#include <algorithm>

#include "editor/make_sheet.h"
#include "image/conversions.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "screen/codes.h"
#include "screen/status.h"

namespace lmr {
namespace {

constexpr int kLineWidth = 80;

int Emit(PrintContext& ctx, std::string_view text, int width) {
  return ctx.sink ? ctx.sink(text, width) : PrintLine(ctx.printer, text, width);
}

// count characters from 1-based position start, as far as the text goes.
std::string_view Mid(std::string_view text, int start, int count) {
  // start is checked before the subtraction, so a start of 0 cannot wrap around to a huge offset;
  // a count past the end is cut by substr.
  if (start < 1 || count <= 0 || static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

// A page line as one section prints it. The first heading line may carry a
// bracketed title that reaches past the first part: it prints whole and the
// second part is shortened by as much.
std::string SectionLine(std::string_view line, const PrintPage& p, bool first) {
  const int fc = p.first_column;
  const int fw = p.first_width;
  const int sc = p.second_column;
  const int sw = p.second_width;
  std::string out;
  if (first) {
    const size_t bracket = line.find(']');
    // last is the end of the first part or of the title, whichever is further. Parts at columns
    // 1-4 and 9-11 with "]" in column 6 give last = 6 and rest = 1 + 4 + 3 - 6 - 1 = 1, so one
    // character follows, from column 9 + 6 - 1 - 4 + 1 = 11. The line keeps its 7 characters.
    const int last = std::max(bracket == std::string_view::npos ? 0 : static_cast<int>(bracket) + 1,
                              fc + fw - 1);
    out = Mid(line, fc, last);
    const int rest = fc + fw + sw - last - 1;
    if (rest > 0) out += Mid(line, sc + last - fc - fw + 1, rest);
  } else {
    out = Mid(line, fc, fw);
    out += Mid(line, sc, sw);
  }
  // Mapped after the cut, so the columns and the "]" are looked up in the page's own text.
  return MapBoxCharacters(out);
}

std::string NameText(const CloneImage& image) {
  return ReadBytes(image, kNameTextAddress, kNameTextLength);
}

// The form feed that ends the job; an error met before it stays the one
// reported.
void EndJob(PrintContext& ctx, int error) {
  // Sent even after an error.
  const int sent = Emit(ctx, "\f", 1);
  SetError(ctx.ui, error != 0 ? error : sent);
  // The hint fits only a real printer: with a sink or a print file set, lp is not involved.
  if (ctx.ui.error_code == kErrDeviceUnavailable && !ctx.sink && ctx.printer.print_to.empty()) {
    ctx.ui.error_reason = "cannot run lp; use --print-to=FILE";
  }
}

}  // namespace

int PrintSheetSections(PrintContext& ctx, const PageLines& page,
                       const std::vector<PrintPage>& pages) {
  ClearError(ctx.ui);
  for (const PrintPage& p : pages) {
    // Page lines count from 1; page[0] is not printed.
    for (size_t g = 1; g < page.size(); ++g) {
      const int r = Emit(ctx, SectionLine(page[g], p, g == 1), kLineWidth);
      if (r != 0) {
        SetError(ctx.ui, r);
        return r;
      }
    }
  }
  return 0;
}

int PrintSheet(PrintContext& ctx, int code, const std::string& file_name, std::string_view date,
               std::string_view time, std::string_view comment) {
  ShowStatus(ctx.ui, "Printing ...");
  ClearError(ctx.ui);
  std::string title = SplitPath(file_name).name;
  title.append(" ").append(date).append(" ").append(time).append(" ").append(comment);
  int r = Emit(ctx, title, kLineWidth);
  // Any other code gives just the title and the closing empty line.
  if (r == 0 && IsScreenCode(code)) {
    const Screen& screen = ctx.def.screens[ScreenOf(code)];
    ScreenView view = InitialView(screen);
    PageLines page;
    MakeSheet(ctx.ui, ctx.def, ctx.image, screen, view, code, page, /*draw=*/false);
    r = PrintSheetSections(ctx, page, screen.pages);
  }
  // The empty line is skipped once something has failed, so r stays the first error.
  if (r == 0) r = Emit(ctx, "", 1);
  SetError(ctx.ui, r);
  return r;
}

int PrintAllSheets(PrintContext& ctx) {
  Ui& ui = ctx.ui;
  ClearError(ui);
  // Read once, so every sheet of the job carries the same date and time.
  const ClockTexts clock = LocalClockTexts();
  const std::string name = NameText(ctx.image);
  const Menu& menu3 = ctx.def.menus[3];
  std::string keys;
  // Without a valid key map there are no codes; nothing is printed and the result is 0.
  if (menu3.key_map_index >= 1 && menu3.key_map_index <= kMenuCount) {
    keys = TrimRight(ctx.def.key_maps[menu3.key_map_index]);
  }
  std::vector<std::string> codes;
  for (size_t at = keys.find(":j"); at != std::string::npos; at = keys.find(":j", at + 2)) {
    // An entry counts only with two characters after ":j", as in ":j61"; one cut off at the end of
    // the map is passed over.
    if (at + 4 <= keys.size()) codes.push_back(keys.substr(at + 2, 2));
  }
  int result = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int code = CodeAt(codes[i], 0);
    if (code == kReserveScreenCode && !ui.reserve_mode) continue;
    result = PrintSheet(ctx, code, ctx.current_file, clock.date, clock.time, name);
    if (result != 0) break;
  }
  SetError(ui, result);
  return result;
}

void PrintCurrentScreen(PrintContext& ctx, int screen_code) {
  const ClockTexts clock = LocalClockTexts();
  // The sheet is printed while the arguments are worked out, so the form feed comes after it.
  EndJob(ctx, PrintSheet(ctx, screen_code, ctx.current_file, clock.date, clock.time,
                         NameText(ctx.image)));
}

void PrintAllScreens(PrintContext& ctx) {
  EndJob(ctx, PrintAllSheets(ctx));
}

}  // namespace lmr
