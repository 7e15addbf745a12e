/*
 * Runs one edit screen as a loop: scroll the current field into view, paint what the redraw level
 * asks for, highlight the field, wait for a key and act on it. Movement keys only set a line or
 * field step, which the end of the loop clamps and applies. A key that no other branch takes
 * starts a field edit, after which the page line is formatted again from the image. The page, the
 * image and the page's copy of the image bytes must stay in step, because the page is reused
 * without being rebuilt.
 */
#include "editor/edit_screen.h"

#include <algorithm>

#include "editor/field_help.h"
#include "editor/screen_keys.h"
#include "fields/field_kinds.h"
#include "image/conversions.h"
#include "screen/codes.h"
#include "screen/display.h"
#include "screen/keys.h"
#include "screen/status.h"

namespace lmr {
namespace {

// The column of the two row-marker cells, or 0 for none.
int MarkerColumn(int code, const ScreenHeader& h, int kind) {
  switch (code) {
    case kChannelScreen:
    case ScreenCode(3):
      return h.view_column + 2;
    case kCodeScreen:
      if (kind >= 121 && kind <= 123) return h.view_column + 2;
      if (kind >= 124 && kind <= 126) return 25;
      return 0;
    default:
      return 0;
  }
}

// The code screen marks the code of the current field: 1-16 or 17-32.
int CodeGroup(int kind) {
  // Kinds outside both ranges give 0, so moving between them and a code field also counts as a
  // change of group.
  if (kind >= 121 && kind <= 123) return 1;
  if (kind >= 124 && kind <= 126) return 2;
  return 0;
}

// These must be caught before the two-character test in EditScreen, which would leave the screen,
// and before the last branch, which would start an edit.
bool IsNavigationNoOp(const KeyCode& key) {
  return key.empty() || key == KeyShiftTab || key == KeyIns || key == KeyDel ||
         key == KeyCtrlLeft || key == KeyCtrlRight;
}

// Writes the field's freshly formatted value into the page line.
void Reformat(EditContext& ctx, int code, const ScreenField& field, int width, int record,
              std::string& line) {
  // The text comes from the image, not from what was typed, so a rounded, limited or refused entry
  // shows the value that is really stored.
  FieldSource source{ctx.image, ctx.def.field_table, ctx.def.radio_type, code};
  PutField(source, field, width, record, line);
}

// The field's hint, then the keys of the lines where the row has room.
std::string ScreenHint(const FieldKind& kind, int width, bool has_lines) {
  const std::string hint = FieldHint(kind, width);
  const std::string lines =
      has_lines ? "  F3 mark  F5 copy  F6 paste  F7 insert  F8 delete  ^Z undo" : "  ^Z undo";
  // The key list is added whole or not at all. The long list takes 59 characters, so on 80 columns
  // it appears beside a field hint of up to 21.
  return static_cast<int>(hint.size() + lines.size()) <= width ? hint + lines : hint;
}

}  // namespace

KeyCode EditScreen(EditContext& ctx, Editor& editor, std::string& current_file) {
  Ui& ui = ctx.ui;
  Display& d = ui.display;
  const int code = ActiveCode(ui);
  // Only the code is compared here, so a page already built for this screen must mirror the image
  // when the caller comes in.
  if (editor.page_code != code) BuildPage(ui, ctx.def, ctx.image, editor, code);
  const Screen& screen = ctx.def.screens[ScreenOf(code)];
  ScreenView& view = editor.views[ScreenOf(code)];
  PageLines& page = editor.page;
  const ScreenHeader& h = screen.header;
  const bool has_lines = LayoutOf(editor, ctx.def, code).HasLines();
  ui.view_row = h.view_row;
  ui.view_height = ShownSize(ui, screen, view).height;
  d.SetPlainColour();
  // Level 0 paints nothing, 1 the current line and 2 the whole page. Starting at 1 leaves the
  // other rows as they already stand on the display.
  ui.redraw_level = 1;
  bool first_key = true;
  bool shown_clean = ctx.image.clean;  // as the status line shows it
  bool said_why = false;               // the status line holds a refusal's reason
  KeyCode key;
  for (;;) {
    // The current field stays in view, also when a resize during an entry
    // made the screen smaller.
    if (const int left = ScrollToField(ui, screen, view), top = ScrollToLine(ui, screen, view);
        left != 0 || top != 0) {
      view.left_column += left;
      view.top_line += top;
      ui.redraw_level = 2;
    }
    const int old_line = view.current_line;
    const int old_field = view.current_field;
    int d_line = 0;
    int d_field = 0;
    d.SetPlainColour();
    const int row = view.current_line - view.top_line + h.view_row;
    if (ui.redraw_level == 1) {
      d.PrintAt(row, h.view_column,
                DrawPageLine(ui, screen, view, page[view.current_line], h.fixed_width));
    } else if (ui.redraw_level == 2) {
      DrawPage(ui, screen, view, page);
      ShowTopHint(ui);
    }
    if (ui.redraw_level != 0) PaintMarks(ui, editor, screen, code);
    const ScreenField& field = screen.fields[view.current_field - 1];
    const int record = view.current_line - h.header_lines - 1;
    // The kind the field edits (on the grid screens its cell names it).
    const FieldKind& kind =
        KindOf(ResolveField(ctx.def.field_table, code, field.field_kind, record).kind);
    const int marker = MarkerColumn(code, h, field.field_kind);
    // Colour 7 means the marker is still plain. Inverting is a toggle, so without this test a pass
    // that repainted nothing would switch the marker off.
    if (marker != 0 && CellColours(ui, row, marker).first == 7) InvertCells(ui, row, marker, 2);
    const int field_col = field.column - view.left_column + h.view_column;
    InvertCells(ui, row, field_col, view.Width(view.current_field));
    // If the field was already inverted, from a pass that repainted nothing or from a mark, the
    // call above turned it plain. Inverting once more leaves it highlighted in either case.
    if (CellColours(ui, row, field_col).first == 7) {
      InvertCells(ui, row, field_col, view.Width(view.current_field));
    }
    if (const int hint = HintRow(ui); hint != 0) {
      d.PrintAt(hint, 1, PadRight(d.cols, ScreenHint(kind, d.cols, has_lines)));
    }
    ui.redraw_level = 0;
    key = WaitKey(ui);
    // Handled before the error is cleared and the first key is counted, so a resize uses up
    // neither. The next pass scrolls the field back into view at the new size.
    if (key == KeyResize) {  // all is painted at the new size but the view's own marks
      ui.view_height = ShownSize(ui, screen, view).height;
      ui.redraw_level = 2;
      continue;
    }
    ClearError(ui);
    // A reason on the status line stays until the next key, which brings back the file name.
    if (first_key || said_why) {
      ShowStatus(ui, FileStatusText(current_file, ctx.image.clean));
      shown_clean = ctx.image.clean;
      first_key = false;
      said_why = false;
    }
    if (key == KeyLeft || key == CtrlKey(19)) {
      d_field = -1;
    } else if (key == KeyRight || key == CtrlKey(4)) {
      d_field = 1;
    } else if (key == KeyUp || key == CtrlKey(5)) {
      d_line = -1;
    } else if (key == KeyDown || key == CtrlKey(24)) {
      d_line = 1;
    } else if ((key == KeyShiftUp || key == KeyShiftDown) && has_lines) {
      // The mark is started while current_line is still the line being left; the step is applied
      // only at the end of the loop.
      StartMark(editor, code);
      d_line = key == KeyShiftUp ? -1 : 1;
    } else if (key == KeyPgUp || key == KeyPgDn) {
      const int body = ShownSize(ui, screen, view).height - h.header_lines;
      // At least one line, so the page keys still move when the headings fill the whole view.
      d_line = (key == KeyPgUp ? -1 : 1) * std::max(1, body);
    } else if (key == KeyHome) {
      d_line = h.header_lines + 1 - view.current_line;
    } else if (key == KeyEnd) {
      d_line = h.header_lines + h.line_count - view.current_line;
    } else if (key == KeyEsc && MarkedLines(editor, code).first != 0) {
      EndMark(ui, editor);
    } else if (const ScreenKey screen_key = ScreenKeyOf(key); screen_key != ScreenKey::kNone) {
      const bool stays = RunScreenKey(ctx, editor, screen_key, current_file);
      said_why = !ui.notice.empty();
      shown_clean = ctx.image.clean;
      if (!stays) {
        // An empty key tells the caller that a screen key, not an exit key, ended the screen.
        key.clear();
        break;
      }
    } else if (key == KeyEsc) {
      // Keeps just the last code: "0061" becomes "6100". The path must hold at least two
      // characters.
      ui.menu_path = ui.menu_path.substr(ui.menu_path.size() - 2) + "00";
      break;
    } else if (key == "?" && !TakesQuestionMark(kind, ctx.def.radio_type)) {
      key = KeyF1;  // help, where the field takes no "?"
      break;
    } else if (IsNavigationNoOp(key)) {
    } else if (key.size() == 2) {
      break;
    } else {
      std::string& line = page[view.current_line];
      size_t at = static_cast<size_t>(std::max(0, field.column - 1));
      // A line that ends before the field's column gives empty text, since substr would throw on a
      // start past the end.
      std::string text =
          at < line.size() ? line.substr(at, view.Width(view.current_field)) : std::string();
      UseCellColours(ui, row, field_col);
      d.MoveTo(row, field_col);
      // Copied before the edit because EditField can replace the image; FinishFieldEdit needs the
      // state from before it.
      const CloneImage before = ctx.image;
      // The key that ended the entry is dropped, so an Esc typed during an entry does not leave
      // the screen as well.
      EditField(ctx, field.field_kind, record, text, key);
      Reformat(ctx, code, field, view.Width(view.current_field), record, line);
      // The maximum keeps a full repaint that was asked for during the entry.
      ui.redraw_level = std::max(ui.redraw_level, 1);
      const int partner = TransmitKindOf(field.field_kind);
      // On the channel screen an edit can also change the partner field, whose text in the same
      // line would otherwise go stale.
      if (code == kChannelScreen && partner != 0) {
        auto it = std::find_if(screen.fields.begin(), screen.fields.end(),
                               [&](const ScreenField& f) { return f.field_kind == partner; });
        if (it != screen.fields.end()) {
          const int partner_field = static_cast<int>(it - screen.fields.begin()) + 1;
          Reformat(ctx, code, *it, view.Width(partner_field), record, line);
        }
      }
      FinishFieldEdit(ctx, editor, before, current_file);
      said_why = !ui.notice.empty();
      if (ctx.image.clean != shown_clean || said_why) {
        ShowStatus(ui, FileStatusText(current_file, ctx.image.clean));
        shown_clean = ctx.image.clean;
      }
      // The line is in step again, so ShowScreen can reuse this page instead of building it anew.
      editor.page_bytes = ctx.image.bytes;
      d.SetPlainColour();
    }
    // The outer maximum wins when there are no lines, leaving the first line after the headings.
    // The clamp below needs at least one field.
    const int new_line = std::max(
        h.header_lines + 1, std::min(view.current_line + d_line, h.header_lines + h.line_count));
    int new_field = std::clamp(view.current_field + d_field, 1, static_cast<int>(h.field_count));
    view.current_line = new_line;
    view.current_field = new_field;
    if (new_line != old_line || new_field != old_field) {
      InvertCells(ui, 0, 0, 0);
      const int left = view.left_column;
      const int top = view.top_line;
      view.left_column += ScrollToField(ui, screen, view);
      view.top_line += ScrollToLine(ui, screen, view);
      if (view.left_column != left || view.top_line != top) ui.redraw_level = 2;
      // The marked range runs to the current line, so each move to another line changes which rows
      // are painted as marked.
      if (new_line != old_line && MarkedLines(editor, code).first != 0) ui.redraw_level = 2;
      if (marker != 0) {
        const bool group_changed =
            code == kCodeScreen &&
            CodeGroup(screen.fields[new_field - 1].field_kind) != CodeGroup(field.field_kind);
        // Here row and field still describe the old position, so this toggles the old marker off.
        // Moving from kind 121 to 122 on one line keeps it; 123 to 124 changes group and removes
        // it.
        if (new_line != old_line || group_changed) InvertCells(ui, row, marker, 2);
      }
    }
  }
  return key;
}

}  // namespace lmr
