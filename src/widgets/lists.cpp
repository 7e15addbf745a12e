/*
 * Lets the user choose from a list held as one string of equally wide items, where the length of
 * the current item gives the width. ChoiceField handles one key on a field: it steps through the
 * items, searches for a typed name, or opens a pop-up whose place ChoicePopup works out. PopupList
 * then runs its own key loop until Enter or Esc. Item numbers and string positions count from 1,
 * and 0 stands for an item that is not in the list. Both public functions return the last key and
 * put the cursor back on the starting cell.
 */
#include <algorithm>
#include <string>

#include "image/conversions.h"
#include "screen/display.h"
#include "screen/layers.h"
#include "screen/status.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

// The number of w-wide items in a list, rounded.
int ItemCount(std::string_view list, int w) {
  // A last item at least half present counts: at width 4, 10 characters give 24 / 8 = 3 items, but
  // 9 give 22 / 8 = 2.
  return static_cast<int>((2 * list.size() + w) / (2 * static_cast<size_t>(w)));
}

}  // namespace

KeyCode PopupList(Ui& ui, std::string& item, std::string_view title, std::string_view list,
                  int rows, int fg, int bg) {
  Display& d = ui.display;
  const int row = d.cursor.row;
  const int col = d.cursor.col;
  const int w = static_cast<int>(item.size());
  // A zero width would divide by zero in ItemCount.
  if (w == 0 || list.empty()) return KeyEsc;
  const int n = ItemCount(list, w);
  int selected = std::max(1, ItemIndex(list, item));
  // The list opens with the chosen item on top unless that leaves lines empty at the end: item 8
  // of 8 in 3 rows starts at 6.
  int first = std::min(selected, std::max(n - rows + 1, 1));
  // The frame; the loop shows the items in it.
  auto frame = [&ui, &d, row, col, rows, w, title, fg, bg] {
    d.SetColour(fg, bg);
    DrawFrame(ui, row, col, row + rows + 1, col + w + 1);
    if (!TrimRight(title).empty()) {
      d.PrintAt(row, col + 1, "[" + std::string(title.substr(0, std::max(w - 2, 0))) + "]");
    }
  };
  frame();
  const ScreenLayer layer(ui, "Arrows choose  PgUp PgDn a page  Enter takes it  Esc as it was",
                          frame);
  // A list longer than the box says so on its right edge: a sign at the top
  // while items lie above, at the bottom while items lie below.
  const std::string edge(1, ui.rich_display ? '\xB3' : '|');
  const std::string up(1, ui.rich_display ? '\x1E' : '^');
  const std::string down(1, ui.rich_display ? '\x1F' : 'v');
  KeyCode key;
  for (;;) {
    // item follows the highlight before each wait, so it holds the highlighted entry whichever key
    // ends the loop.
    item = Item(list, selected, w);
    d.SetColour(fg, bg);
    for (int i = 1; i <= rows; ++i) {
      const int k = first + i - 1;
      d.PrintAt(row + i, col + 1, k > n ? std::string(w, ' ') : PadRight(w, Item(list, k, w)));
    }
    if (n > rows) {
      d.PrintAt(row + 1, col + w + 1, first > 1 ? up : edge);
      // With a single row both signs would share one cell, and the upper one keeps it.
      if (rows > 1) d.PrintAt(row + rows, col + w + 1, first + rows - 1 < n ? down : edge);
    }
    InvertCells(ui, row - first + selected + 1, col + 1, w);
    key = WaitKey(ui);
    if (key == KeyEsc || key == KeyEnter) break;
    if (key == KeyDown || key == CtrlKey(24) || key == KeySpace) {
      selected = std::min(selected + 1, n);
    } else if (key == KeyUp || key == CtrlKey(5) || key == KeyBackspace) {
      selected = std::max(selected - 1, 1);
    } else if (key == KeyPgDn) {
      selected = std::min(selected + rows, n);
      // The page stops where the last items fill the box: with 8 items in 3 rows, first goes from
      // 1 to 4 and then to 6.
      first = std::min(first + rows, std::max(n - rows + 1, 1));
    } else if (key == KeyPgUp) {
      selected = std::max(selected - rows, 1);
      first = std::max(first - rows, 1);
    } else if (key == KeyHome) {
      selected = 1;
    } else if (key == KeyEnd) {
      selected = n;
    }
    // Keeps the highlight inside the box: selected 4 with first 1 and 3 rows moves first to 2.
    first = std::max(std::min(first, selected), selected - rows + 1);
  }
  // Swaps the highlighted cells back to their normal colours.
  InvertCells(ui, 0, 0, 0);
  d.MoveTo(row, col);
  return key;
}

namespace {

// Opens the pop-up of a choice field at (r, c): below and right of the field
// when it fits, else above it, else in the view; left of it when the screen
// is too narrow.
KeyCode ChoicePopup(Ui& ui, int r, int c, std::string_view list, std::string& item) {
  const int w = static_cast<int>(item.size());
  const int screen_rows = ui.display.rows;
  int rows = std::min(std::min(ItemCount(list, w), 10), screen_rows - 1);
  int top = r + 1;
  int left = c + w;
  int bottom = top + rows + 1;
  const int right = left + w + 2;
  if (bottom > screen_rows - 1) {
    // Above, the bottom edge lies on r - 1: a field on row 22 with 4 rows gets top 16 and bottom
    // 21.
    top = r - rows - 2;
    if (top < ui.view_row) {
      if (screen_rows - r - 2 > 1) {
        top = r + 1;
        rows = std::min(ui.view_row + ui.view_height, screen_rows - 1) - top - 1;
      } else {
        top = ui.view_row;
        rows = r - ui.view_row - 2;
      }
    }
  }
  // Leaves one blank column before the field: column 75 at width 2 gives left 70 and a right edge
  // on 73.
  if (right > ui.display.cols) left = c - 1 - w - 2;
  ui.display.MoveTo(top, left);
  // The cuts above can bring rows to zero or below.
  return PopupList(ui, item, "", list, std::max(rows, 1), 7, 0);
}

}  // namespace

KeyCode ChoiceField(Ui& ui, std::string_view list, std::string& item, KeyCode key,
                    std::string* unlisted) {
  Display& d = ui.display;
  const int row = d.cursor.row;
  const int col = d.cursor.col;
  const int w = static_cast<int>(item.size());
  if (w == 0) return key;
  // An item made up of asterisks is a placeholder that cannot be chosen.
  const std::string reduced = ReplaceAll(list, std::string(w, '*'), "");
  if (static_cast<int>(reduced.size()) < w) return key;
  // Start of the last whole item: 24 characters at width 8 give 17.
  const int last = (static_cast<int>(reduced.size()) - w) / w * w + 1;
  int p = FindItemTrimmed(reduced, item);
  if (key == KeyBackspace) {
    // An unlisted item steps to the first one, and the first wraps to the last.
    p = p == 0 ? 1 : p == 1 ? last : p - w;
    item = reduced.substr(p - 1, w);
  } else if (key == KeySpace) {
    p = p == 0 || p == last ? 1 : p + w;
    item = reduced.substr(p - 1, w);
  } else if (key == KeyEnter) {
    if (w > 1) {
      key = ChoicePopup(ui, row, col, reduced, item);
      ui.redraw_level = 2;
    }
  } else if (key.size() == 1) {
    const std::string upper = ToUpper(reduced);
    // The letter may stand anywhere in an item, not just at its start, to begin a search.
    const size_t at = upper.find(ToUpper(key));
    if (at != std::string::npos) {
      if (w == 1) {
        item = reduced.substr(at, 1);
      } else {
        std::string text;
        int cursor = 1;
        int scroll = 1;
        do {
          d.MoveTo(row, col);
          key = LineInput(ui, text, w, w, cursor, scroll, key, PrintableChars());
          // Tab ends LineInput but not the search; the cleared key makes the next round wait and
          // go on with the same text.
          if (key == KeyTab) key.clear();
        } while (key.empty());
        if (key == KeyEnter) {
          // The whole name must match, apart from case and trailing blanks. The position found in
          // upper is used in reduced, so both must line up.
          const int q = FindItemTrimmed(upper, ToUpper(text));
          if (q > 0) {
            item = reduced.substr(q - 1, w);
          } else if (unlisted) {
            *unlisted = TrimRight(text);
          }
        }
      }
    } else if (unlisted && PrintableChars().find(key[0]) != std::string::npos) {
      *unlisted = key;  // a first letter that no item holds
    }
  }
  d.MoveTo(row, col);
  return key;
}

}  // namespace lmr
