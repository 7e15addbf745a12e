/*
 * Carries out the line keys of an edit screen and keeps image, undo history and page in step.
 * ScreenKeyOf names a key, RunScreenKey acts on it, and FinishFieldEdit closes a field's own edit
 * through the same history. A change starts from a copy of the image: the operation alters the
 * image, RecordStep stores the step, Rebuild draws the page from the new bytes, and Say reports
 * it. The views and the mark hold page lines counted from 1, the image calls take records counted
 * from 0, and RecordOf converts.
 */
#include "editor/screen_keys.h"

#include <algorithm>
#include <cctype>

#include "image/conversions.h"
#include "screen/codes.h"
#include "screen/display.h"
#include "screen/keys.h"
#include "screen/layers.h"
#include "screen/status.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

constexpr int kMarkFg = 0;
constexpr int kMarkBg = 3;
constexpr int kFindLength = 30;

const Screen& ScreenAt(const EditContext& ctx, int code) {
  return ctx.def.screens[ScreenOf(code)];
}

int RecordOf(const Screen& screen, int line) {
  return line - screen.header.header_lines - 1;
}

Place Here(const Editor& editor, int code) {
  const ScreenView& view = editor.views[ScreenOf(code)];
  return {code, view.current_line, view.current_field};
}

// The status line: the file's state, then what was done.
void Say(EditContext& ctx, const std::string& current_file, const std::string& text) {
  ctx.ui.notice = FileStatusText(current_file, ctx.image.clean) + "  " + text;
  ShowStatus(ctx.ui, "");
}

void Refuse(Ui& ui, std::string why) {
  ui.notice = std::move(why);
  ShowStatus(ui, "");
}

// The page again from the image, the whole view repainted.
void Rebuild(EditContext& ctx, Editor& editor, int code) {
  BuildPage(ctx.ui, ctx.def, ctx.image, editor, code);
  ctx.ui.redraw_level = 2;
}

// Puts the cursor on place; false when that is another screen than the
// one shown (MenuPath then names it).
bool GoTo(EditContext& ctx, Editor& editor, const Place& place) {
  const int code = ActiveCode(ctx.ui);
  if (!IsScreenCode(place.code)) return true;
  const Screen& screen = ScreenAt(ctx, place.code);
  const ScreenHeader& h = screen.header;
  ScreenView& view = editor.views[ScreenOf(place.code)];
  // A stored place is held to what the screen has: with 3 header lines and 24 records, the line
  // stays within 4 to 27.
  view.current_line = std::clamp(place.line, h.header_lines + 1, h.header_lines + h.line_count);
  view.current_field = std::clamp(place.field, 1, static_cast<int>(h.field_count));
  if (place.code == code) {
    Rebuild(ctx, editor, code);
    return true;
  }
  // The other screen is not drawn here. Its view is only scrolled to the cursor, and the false
  // result tells the caller to follow the path.
  view.left_column += ScrollToField(ctx.ui, screen, view);
  view.top_line += ScrollToLine(ctx.ui, screen, view);
  EndMark(ctx.ui, editor);
  // The path's last two characters are the screen's code, so it must hold at least two: "62"
  // becomes "61".
  ctx.ui.menu_path.replace(ctx.ui.menu_path.size() - 2, 2, CodeDigits(place.code));
  return false;
}

bool TakeBack(EditContext& ctx, Editor& editor, bool redo, std::string& current_file) {
  const Step* step = redo ? Redo(editor.history, ctx.image, current_file)
                          : Undo(editor.history, ctx.image, current_file);
  if (step == nullptr) {
    Refuse(ctx.ui, redo ? "nothing to redo" : "nothing to undo");
    return true;
  }
  // Undo and Redo have already worked on the image, so the Rebuild inside GoTo draws the restored
  // bytes.
  const bool here = GoTo(ctx, editor, step->place);
  Say(ctx, current_file, (redo ? "redone: " : "undone: ") + step->what);
  return here;
}

// The records marked, or the current one.
std::pair<int, int> Chosen(const Editor& editor, const Screen& screen, int code) {
  auto [first, last] = MarkedLines(editor, code);
  if (first == 0) first = last = editor.views[ScreenOf(code)].current_line;
  return {RecordOf(screen, first), RecordOf(screen, last)};
}

std::string Followed(int count) {
  if (count == 0) return "";
  return "; " + std::to_string(count) + (count == 1 ? " reference" : " references") + " followed";
}

// A line operation that changes the image: one undo step, the page rebuilt.
void Change(EditContext& ctx, Editor& editor, int code, const CloneImage& before,
            const LineResult& result, const std::string& what, const std::string& current_file) {
  // A refused operation adds no step and leaves the mark standing, so the user can move the cursor
  // and try again.
  if (!result.refusal.empty()) {
    Refuse(ctx.ui, result.refusal);
    return;
  }
  EndMark(ctx.ui, editor);
  RecordStep(editor.history, before, ctx.image, what, Here(editor, code));
  Rebuild(ctx, editor, code);
  Say(ctx, current_file, what + Followed(result.followed));
}

// The current line as the page holds it now, before a question about it.
void ShowLine(Ui& ui, const Screen& screen, const ScreenView& view, const PageLines& page) {
  const ScreenHeader& h = screen.header;
  ui.display.SetPlainColour();
  ui.display.PrintAt(view.current_line - view.top_line + h.view_row, h.view_column,
                     DrawPageLine(ui, screen, view, page[view.current_line], h.fixed_width));
}

bool Confirm(Ui& ui, const std::string& question) {
  ui.notice = question + "  Y yes  N no";
  ShowStatus(ui, "");
  // The layer lasts until the function returns, so its hint stays during the wait for the answer.
  const ScreenLayer layer(ui, "Y yes  N, Enter or any other key: no",
                          [&ui] { ShowStatus(ui, ""); });
  const bool yes = ReadKeyToken(ui) == "Y";
  ui.notice.clear();
  return yes;
}

std::string Lower(std::string text) {
  // std::tolower needs a value in the range of unsigned char; a plain char above 0x7F may be
  // negative, which is undefined there.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Find(EditContext& ctx, Editor& editor, int code, const std::string& current_file) {
  Ui& ui = ctx.ui;
  Display& d = ui.display;
  const Screen& screen = ScreenAt(ctx, code);
  const ScreenHeader& h = screen.header;
  ScreenView& view = editor.views[ScreenOf(code)];
  std::string text = editor.find_text;
  // The last text searched for is offered again with the cursor behind it, so Enter alone repeats
  // the search.
  int cursor = static_cast<int>(text.size()) + 1;
  int scroll = 1;
  KeyCode key;
  const std::string prompt = "Find: ";
  const int col = static_cast<int>(prompt.size()) + 1;
  auto paint = [&d, &prompt] {
    d.SetPlainColour();
    d.PrintAt(d.rows, 1, PadRight(d.cols - 1, prompt));
  };
  paint();
  const ScreenLayer layer(ui, "type a text  Enter find  Esc back", paint, LayerPlace::kStatusLine);
  do {
    d.SetPlainColour();
    d.MoveTo(d.rows, col);
    key = LineInput(ui, text, kFindLength, kFindLength, cursor, scroll, key, PrintableChars());
    if (key != KeyEsc && key != KeyEnter) key.clear();
  } while (key.empty());
  d.cursor.visible = false;
  text = Trim(text);
  if (key == KeyEsc || text.empty()) {
    ShowStatus(ui, FileStatusText(current_file, ctx.image.clean));
    return;
  }
  editor.find_text = text;
  for (int step = 1; step <= h.line_count; ++step) {
    // The search starts below the cursor and wraps. With 24 records and the cursor on record 23,
    // step 1 gives (23 + 1) % 24 = 0, the first record; step 24 gives 23 again, so the current
    // line is tried last.
    const int line =
        h.header_lines + 1 + (RecordOf(screen, view.current_line) + step) % h.line_count;
    if (const int field = FieldHolding(screen, view, editor.page[line], text); field != 0) {
      view.current_line = line;
      view.current_field = field;
      Say(ctx, current_file,
          "found " + text + " on " +
              LinesText(ctx.def, code, RecordOf(screen, line), RecordOf(screen, line)));
      return;
    }
  }
  Refuse(ui, text + " is on no line of this screen");
}

}  // namespace

ScreenKey ScreenKeyOf(const KeyCode& key) {
  // 26, 25 and 6 are the places of Z, Y and F in the alphabet. Function keys count on from F1, so
  // kScanF1 + 2 is F3.
  if (key == CtrlKey(26)) return ScreenKey::kUndo;
  if (key == CtrlKey(25)) return ScreenKey::kRedo;
  if (key == CtrlKey(6)) return ScreenKey::kFind;
  if (key == Extended(kScanF1 + 2)) return ScreenKey::kMark;
  if (key == Extended(kScanF1 + 4)) return ScreenKey::kCopy;
  if (key == Extended(kScanF1 + 5)) return ScreenKey::kPaste;
  if (key == Extended(kScanF1 + 6)) return ScreenKey::kInsert;
  if (key == Extended(kScanF1 + 7)) return ScreenKey::kDelete;
  return ScreenKey::kNone;
}

bool RunScreenKey(EditContext& ctx, Editor& editor, ScreenKey key, std::string& current_file) {
  Ui& ui = ctx.ui;
  const int code = ActiveCode(ui);
  const Screen& screen = ScreenAt(ctx, code);
  // Undo, redo and find come before the layout check because they also work on screens whose lines
  // do not move.
  switch (key) {
    case ScreenKey::kUndo:
    case ScreenKey::kRedo:
      return TakeBack(ctx, editor, key == ScreenKey::kRedo, current_file);
    case ScreenKey::kFind:
      Find(ctx, editor, code, current_file);
      return true;
    default:
      break;
  }
  const LineLayout& layout = LayoutOf(editor, ctx.def, code);
  if (!layout.HasLines()) {
    Refuse(ui, "the lines of this screen do not move");
    return true;
  }
  if (key == ScreenKey::kMark) {
    if (MarkedLines(editor, code).first != 0) {
      EndMark(ui, editor);
    } else {
      StartMark(editor, code);
      ui.redraw_level = 2;
    }
    return true;
  }
  const auto [first, last] = Chosen(editor, screen, code);
  // Copying only reads the image, so it comes before the reserve mode check and works on that
  // screen in either mode.
  if (key == ScreenKey::kCopy) {
    editor.clipboard = {code, CopyLines(layout, ctx.image, first, last)};
    EndMark(ui, editor);
    Say(ctx, current_file, LinesText(ctx.def, code, first, last) + " copied");
    return true;
  }
  if (code == kReserveScreenCode && !ui.reserve_mode) {
    Refuse(ui, "this screen changes only in reserve mode (--reserve)");
    return true;
  }
  // This must be taken before any operation below touches the image, since RecordStep needs the
  // state on both sides of the change.
  const CloneImage before = ctx.image;
  const int at = RecordOf(screen, editor.views[ScreenOf(code)].current_line);
  if (key == ScreenKey::kPaste) {
    const int n = static_cast<int>(editor.clipboard.lines.size());
    const LineResult r = PasteLines(ctx.def, layout, ctx.image, editor.clipboard, at);
    // Two lines pasted at record 22 are named as 22 to 23. With an empty clipboard, max keeps the
    // range at 22 to 22 instead of 22 to 21.
    Change(ctx, editor, code, before, r,
           LinesText(ctx.def, code, at, std::max(at, at + n - 1)) + " pasted", current_file);
    return true;
  }
  // Insert and delete dereference blank, so it must be present from here on; paste does without it
  // and is handled above.
  if (!editor.blank) {
    Refuse(ui, "no default image to take blank lines from");
    return true;
  }
  if (key == ScreenKey::kInsert) {
    const LineResult r = InsertLine(ctx.def, layout, ctx.image, *editor.blank, at);
    Change(ctx, editor, code, before, r, LinesText(ctx.def, code, at, at) + " inserted",
           current_file);
  } else {
    // This branch takes whatever key is left, so a new ScreenKey needs its own branch above it.
    const LineResult r = DeleteLines(ctx.def, layout, ctx.image, *editor.blank, first, last);
    Change(ctx, editor, code, before, r, LinesText(ctx.def, code, first, last) + " deleted",
           current_file);
  }
  return true;
}

void FinishFieldEdit(EditContext& ctx, Editor& editor, const CloneImage& before,
                     const std::string& current_file) {
  const int code = ActiveCode(ctx.ui);
  const Screen& screen = ScreenAt(ctx, code);
  const ScreenView& view = editor.views[ScreenOf(code)];
  const int record = RecordOf(screen, view.current_line);
  const std::string name = FieldName(screen, editor.page, view.current_field);
  auto this_line_only = [&] {
    RecordStep(editor.history, before, ctx.image,
               name + " on " + LinesText(ctx.def, code, record, record), Here(editor, code));
  };
  const auto [first_line, last_line] = MarkedLines(editor, code);
  // A single marked line leaves no others to set, and unchanged bytes leave nothing to spread, so
  // no question is asked.
  if (first_line == 0 || first_line == last_line || before.bytes == ctx.image.bytes) {
    this_line_only();
    return;
  }
  const ScreenField& field = screen.fields[view.current_field - 1];
  const std::string& line = editor.page[view.current_line];
  const size_t at = static_cast<size_t>(std::max(0, field.column - 1));
  // The value goes to the other lines as the text the page shows. Columns count from 1, so column
  // 10 starts at index 9; a line that ends before the field gives an empty value.
  const std::string value =
      at < line.size() ? Trim(line.substr(at, view.Width(view.current_field))) : "";
  const int first = RecordOf(screen, first_line);
  const int last = RecordOf(screen, last_line);
  const std::string lines = LinesText(ctx.def, code, first, last);
  // The marked range has to be read before this call, which clears it; first and last keep it for
  // the question and the loop.
  EndMark(ctx.ui, editor);
  ShowLine(ctx.ui, screen, view, editor.page);
  if (!Confirm(ctx.ui, "set " + name + " to " + value + " on " + lines + "?")) {
    this_line_only();
    return;
  }
  std::vector<int> records;
  for (int r = first; r <= last; ++r) {
    if (r != record) records.push_back(r);
  }
  const auto refused = SetOnLines(ctx.def, code, ctx.image, field.field_kind, records, value);
  const std::string what = name + " set to " + value + " on " + lines;
  // before dates from ahead of the field edit, so one undo takes back the edited line and the
  // other lines together.
  RecordStep(editor.history, before, ctx.image, what, Here(editor, code));
  Rebuild(ctx, editor, code);
  std::string left;
  for (const auto& [r, why] : refused) {
    left += "; " + LinesText(ctx.def, code, r, r) + " left as it was: " + why;
  }
  Say(ctx, current_file, what + left);
}

void StartMark(Editor& editor, int code) {
  if (MarkedLines(editor, code).first != 0) return;
  editor.mark_code = code;
  editor.mark_anchor = editor.views[ScreenOf(code)].current_line;
}

void EndMark(Ui& ui, Editor& editor) {
  // An anchor of 0 means no mark, as page lines count from 1. Without a mark there are no colours
  // to wipe and no repaint is needed.
  if (editor.mark_anchor != 0) ui.redraw_level = 2;
  editor.mark_code = 0;
  editor.mark_anchor = 0;
}

void PaintMarks(Ui& ui, const Editor& editor, const Screen& screen, int code) {
  const auto [first, last] = MarkedLines(editor, code);
  if (first == 0) return;
  const ScreenHeader& h = screen.header;
  const ScreenView& view = editor.views[ScreenOf(code)];
  Display& d = ui.display;
  // Marks stop above the hint row or, without one, above the status line: on 43 rows that makes 42
  // the last row.
  const int bottom = HintRow(ui) != 0 ? HintRow(ui) - 1 : d.rows - 1;
  const int height = ShownSize(ui, screen, view).height;
  d.SetColour(kMarkFg, kMarkBg);
  for (int line = first; line <= last; ++line) {
    const int row = line - view.top_line + h.view_row;
    if (line < view.top_line + h.header_lines || line > view.top_line + height || row > bottom) {
      continue;
    }
    d.PrintAt(row, h.view_column,
              DrawPageLine(ui, screen, view, editor.page[line], h.fixed_width)
                  .substr(0, static_cast<size_t>(ShownSize(ui, screen, view).width)));
  }
  d.SetPlainColour();
}

std::string FieldName(const Screen& screen, const PageLines& page, int field) {
  const ScreenField& f = screen.fields[field - 1];
  std::string name;
  for (int i = 2; i <= screen.header.header_lines && i < static_cast<int>(page.size()); ++i) {
    const std::string& heading = page[i];
    const size_t at = static_cast<size_t>(std::max(0, f.column - 1));
    if (at >= heading.size()) continue;
    // The column's heading may be wider than its values.
    const int width = std::max<int>(f.width, f.scroll_right - f.column);
    std::string part;
    for (char c : heading.substr(at, width)) {
      const unsigned char u = static_cast<unsigned char>(c);
      // In code page 437 these are the line-drawing characters; turned into blanks, column borders
      // fall to the Trim below.
      part += (u >= 0xB3 && u <= 0xDA) || c == '|' ? ' ' : c;
    }
    part = Trim(part);
    if (part.empty() || part.find_first_not_of("-+=") == std::string::npos) continue;
    // A trailing hyphen marks a split word: "Trans-" above "mit" gives "Transmit", while "Scan"
    // above "lists" gets a space.
    if (!name.empty() && name.back() == '-') {
      name.pop_back();
    } else if (!name.empty()) {
      name += ' ';
    }
    name += part;
  }
  return name.empty() ? "field " + std::to_string(field) : name;
}

int FieldHolding(const Screen& screen, const ScreenView& view, const std::string& line,
                 const std::string& text) {
  const std::string want = Lower(text);
  for (size_t f = 0; f < screen.fields.size(); ++f) {
    const ScreenField& field = screen.fields[f];
    const size_t at = static_cast<size_t>(std::max(0, field.column - 1));
    if (at >= line.size()) continue;
    const int width = static_cast<int>(f) < static_cast<int>(view.widths.size())
                          ? view.widths[f]
                          : static_cast<int>(field.width);
    // Each field is searched by itself, so a match cannot run across two columns, and the first
    // field in table order wins. An empty text would match at once; Find turns it away beforehand.
    if (Lower(line.substr(at, width)).find(want) != std::string::npos) {
      return static_cast<int>(f) + 1;
    }
  }
  return 0;
}

}  // namespace lmr
