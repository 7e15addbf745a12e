/*
 * Edits one line of text in a field that may be narrower than the text. It works directly on the
 * caller's string, cursor and scroll position, so a later call can go on where an earlier one
 * ended, and Esc undoes nothing. Each pass of the loop shows the text, takes a key, applies it and
 * then shifts the visible window if the cursor left it. The overtype mode is kept in the Ui and
 * outlasts the edit.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "image/conversions.h"
#include "screen/display.h"
#include "screen/layers.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The upper-case form is looked up, so a set of capitals admits small letters too; the key itself
// is entered as typed.
bool Typeable(const KeyCode& key, std::string_view allowed) {
  return key.size() == 1 && allowed.find(Upper(key[0])) != std::string_view::npos;
}

// An empty key means that none has been read yet. Tab is not listed, so as a first key it goes
// straight back to the caller, though it ends an edit under way.
bool StartsEdit(const KeyCode& key, std::string_view allowed) {
  // Ctrl-H is KeyBackspace and Ctrl-M is KeyEnter.
  static const KeyCode kEditKeys[] = {KeyEsc,  KeyHome,     KeyIns,   KeyDel,     KeyBackspace,
                                      KeyLeft, CtrlKey(19), KeyRight, CtrlKey(4), KeyEnter};
  if (key.empty() || Typeable(key, allowed)) return true;
  return std::find(std::begin(kEditKeys), std::end(kEditKeys), key) != std::end(kEditKeys);
}

}  // namespace

const std::string& PrintableChars() {
  static const std::string kChars = [] {
    std::string chars;
    for (int c = 32; c <= 127; ++c) chars += static_cast<char>(c);
    return chars;
  }();
  return kChars;
}

void ShowInputCursor(Ui& ui) {
  ui.display.cursor.visible = true;
  ui.display.cursor.block = ui.overtype_mode;
}

KeyCode LineInput(Ui& ui, std::string& text, int max_length, int width, int& cursor, int& scroll,
                  KeyCode key, std::string_view allowed) {
  if (!StartsEdit(key, allowed)) return key;
  Display& d = ui.display;
  // From here on text has exactly max_length characters and each edit keeps that length, so the
  // caller gets trailing blanks back.
  text = PadRight(max_length, text);
  cursor = std::max(cursor, 1);
  if (scroll > cursor) scroll = cursor - width;
  if (scroll + width < cursor) scroll = cursor - width;
  scroll = std::max(scroll, 1);
  // An input on the status line follows it to the last row of a resized
  // terminal and shows its text again at once; elsewhere a resize repaints
  // the screen and the loop shows the text again.
  const bool on_status_line = d.cursor.row == d.rows;
  int row = d.cursor.row;
  const int col = d.cursor.col;
  auto show = [&] {
    if (on_status_line) row = d.rows;
    d.cursor.visible = false;
    // substr throws when its start lies past the end, hence the limit.
    d.PrintAt(row, col, text.substr(std::min<size_t>(scroll - 1, text.size()), width));
    d.MoveTo(row, col - scroll + cursor);
    ShowInputCursor(ui);
  };
  // An input in a box with a hint of its own keeps that hint.
  const bool boxed = !ui.layers.empty() && !ui.layers.back().hint.empty();
  const ScreenLayer layer(
      ui, boxed ? "" : "Enter confirms  Esc abandons  Ins insert or overtype  Home the start",
      on_status_line ? std::function<void()>(show) : nullptr,
      on_status_line ? LayerPlace::kStatusLine : LayerPlace::kScreen);
  for (;;) {
    show();
    if (key.empty()) key = WaitKey(ui);
    if (key == KeyEsc || key == KeyEnter || key == KeyTab) break;
    if (key == KeyHome) {
      cursor = 1;
      scroll = 1;
    } else if (key == KeyIns) {
      ui.overtype_mode = !ui.overtype_mode;
    } else if (key == KeyDel) {
      // The cursor may stand one past the last character, where there is nothing to delete.
      if (cursor <= max_length) text.erase(cursor - 1, 1).push_back(' ');
    } else if (key == KeyBackspace) {
      if (cursor != 1) {
        --cursor;
        text.erase(cursor - 1, 1).push_back(' ');
      }
    } else if (key == KeyLeft || key == CtrlKey(19)) {
      cursor = std::max(cursor - 1, 1);
    } else if (key == KeyRight || key == CtrlKey(4)) {
      cursor = std::min(cursor + 1, max_length + 1);
    } else if (Typeable(key, allowed)) {
      if (cursor <= max_length) {
        if (ui.overtype_mode) {
          text[cursor - 1] = key[0];
        } else {
          // With a maximum of 5, x typed at 1 turns ABCDE into xABCDE, which is then cut to xABCD.
          text.insert(text.begin() + (cursor - 1), key[0]);
          text.resize(max_length);
        }
        cursor = std::min(cursor + 1, max_length + 1);
      }
    }
    if (cursor < scroll) {
      --scroll;
    } else if (scroll + width - 1 < cursor) {
      // Ten characters in a width of 4 scroll to 7 at most; a cursor at 11 then stands just right
      // of the field.
      scroll = std::min(scroll + 1, max_length - width + 1);
    }
    key.clear();
  }
  // A resize may have changed row, so this can differ from where the edit began.
  d.MoveTo(row, col);
  d.cursor.visible = false;
  return key;
}

}  // namespace lmr
