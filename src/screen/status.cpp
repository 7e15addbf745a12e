#include "screen/status.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "image/conversions.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace lmr {

namespace {

constexpr int kMinCols = 80;
constexpr int kMinRows = 25;

// "ERROR: " and the definition's message for the code.
std::string ErrorText(const Ui& ui, int code) {
  const int number = MessageNumber(code);
  std::string message;
  if (ui.messages != nullptr && number <= kMessageCount) message = (*ui.messages)[number];
  return "ERROR: " + PadRight(24, message);
}

// What follows the message: the operation's own reason, else the words of a
// cause the message alone does not tell apart (a named pipe, a read-only
// disk ...).
std::string ErrorReason(const Ui& ui) {
  if (!ui.error_reason.empty()) return ui.error_reason;
  if (MessageNumber(ui.error_code) != ui.error_code) return ErrorWords(ui.error_code);
  return "";
}

// text in lines of at most width characters, broken between words (a word
// longer than a line is broken where the line ends).
std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    while (!word.empty()) {
      const size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + std::string(word);
        word = {};
      } else if (!line.empty()) {
        lines.push_back(std::exchange(line, {}));
      } else {
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      }
    }
    at = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A message that may need the whole row: the title gives way to it. One too
// long for the row is shown whole on the rows above it until the error is
// cleared (the screen under them stays as it is), and the row keeps its
// first words, where the program's own texts put their advice. Like every
// status text it leaves the row's last cell alone, so the status text that
// follows it covers all it wrote.
void ShowLongMessage(Ui& ui, int fg, int bg, std::string_view text) {
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  if (bg > 8 && !ui.rich_display) bg -= 8;
  std::string short_form;
  std::string_view line = text;
  if (text.size() > static_cast<size_t>(d.cols - 1)) {
    ui.overflow = WrapWords(text, static_cast<size_t>(d.cols - 2));
    ui.overflow.resize(std::min<size_t>(ui.overflow.size(), d.rows - 1));
    ui.overflow_attr = static_cast<uint8_t>(bg * 16 + fg);
    short_form = WrapWords(text, static_cast<size_t>(d.cols - 5)).front() + " ...";
    line = short_form;
  }
  d.SetColour(fg, bg);
  d.PrintAt(d.rows, 1, line);
  d.SetPlainColour();
  const int shown = static_cast<int>(line.size());
  const int title = static_cast<int>(ui.status_title.size());
  if (shown + title + 2 <= d.cols) {
    d.Print(std::string(d.cols - shown - title - 1, ' '));
    d.PrintAt(d.rows, d.cols - title, ui.status_title);
  } else if (shown < d.cols - 1) {
    d.Print(std::string(d.cols - 1 - shown, ' '));
  }
  d.cursor = saved;
}

}  // namespace

void ClearError(Ui& ui) {
  ui.error_code = 0;
  ui.error_reason.clear();
  ui.notice.clear();
  ui.overflow.clear();
}

void SetError(Ui& ui, int code) {
  ui.error_code = code;
}

void ShowStatus(Ui& ui, std::string_view text) {
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  if (!ui.status_title.empty()) ui.status_text = text;
  ui.overflow.clear();
  if (ui.error_code > 0 && !ErrorReason(ui).empty()) {
    ShowLongMessage(ui, 0, 15, TrimRight(ErrorText(ui, ui.error_code)) + " - " + ErrorReason(ui));
  } else if (ui.error_code > 0) {
    ShowMessage(ui, 0, 15, ErrorText(ui, ui.error_code));
  } else if (!ui.notice.empty()) {
    ShowLongMessage(ui, 7, 0, ui.notice);
  } else {
    ShowMessage(ui, 7, 0, text);
  }
  ShowTopHint(ui);
  d.cursor = saved;
}

std::string FileStatusText(std::string_view current_file, bool clean) {
  std::string text = ToUpper(SplitPath(current_file).name);
  return clean ? text : text + " *";
}

void ShowTopHint(Ui& ui) {
  if (ui.menu_path.size() != 2) return;
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  const uint8_t attr = d.attr;
  d.SetPlainColour();
  d.PrintAt(1, 2, "[");
  if (ui.reserve_mode) d.SetColour(0, 7);
  d.Print(ui.rich_display ? " Esc " : " ESC ");
  d.SetPlainColour();
  d.Print("]..Top Menu");
  d.attr = attr;
  d.cursor = saved;
}

void ShowMessage(Ui& ui, int fg, int bg, std::string_view text) {
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  if (ui.status_title.empty()) {
    ui.status_title = text;
    text = {};
  }
  if (bg > 8 && !ui.rich_display) bg -= 8;
  d.SetColour(fg, bg);
  const size_t end = text.find_last_not_of(' ');
  text = end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
  d.PrintAt(d.rows, 1, text);
  const int t = static_cast<int>(text.size());
  const int title = static_cast<int>(ui.status_title.size());
  d.SetPlainColour();
  if (t + title < d.cols) d.Print(std::string(d.cols - t - title - 1, ' '));
  d.PrintAt(d.rows, d.cols - title, ui.status_title);
  d.cursor = saved;
}

void ProbeRichDisplay(Ui& ui) {
  ClearError(ui);
  ui.rich_display = ui.console != nullptr && ui.console->RichCapable();
  ClearError(ui);
  ui.display.SetPlainColour();
}

void DetectScreenSize(Ui& ui) {
  ClearError(ui);
  MeasureScreen(ui);
}

void MeasureScreen(Ui& ui) {
  int cols = kMinCols;
  int rows = kMinRows;
  // The terminal console waits here while its window is too small.
  if (ui.console != nullptr) ui.console->Measure(cols, rows);
  ui.display.Resize(std::max(cols, kMinCols), std::max(rows, kMinRows));
}

bool ScreenSizeChanged(Ui& ui) {
  if (ui.console == nullptr) return false;
  int cols = kMinCols;
  int rows = kMinRows;
  ui.console->Measure(cols, rows);
  return std::max(cols, kMinCols) != ui.display.cols || std::max(rows, kMinRows) != ui.display.rows;
}

void InvertCells(Ui& ui, int row, int col, int count) {
  if (count == 0) {
    row = ui.inverted.row;
    col = ui.inverted.col;
    count = ui.inverted.count;
  }
  ui.inverted = InvertRun{row, col, count};
  Display& d = ui.display;
  const CursorState saved = d.cursor;
  const auto [fg, bg] = CellColours(ui, row, col);
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(d.CharAt(row, col + i));
  d.SetColour(bg, fg);
  d.PrintAt(row, col, text);
  d.SetColour(fg, bg);
  d.cursor = saved;
}

std::pair<int, int> CellColours(const Ui& ui, int row, int col) {
  // The screen memory holds the pair itself, so reading it back is exact in
  // both display kinds and an inverted run always toggles back.
  const uint8_t a = ui.display.AttrAt(row, col);
  return {a % 16, a / 16};
}

void UseCellColours(Ui& ui, int row, int col) {
  const auto [fg, bg] = CellColours(ui, row, col);
  ui.display.SetColour(fg, bg);
}

}  // namespace lmr
