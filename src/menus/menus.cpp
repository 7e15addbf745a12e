/*
 * Runs menu scripts from a queue of tokens that each end in ":". MenuStep reads a key when the
 * queue is empty, and RunScriptStep takes the front token. A token that starts with a lower-case
 * letter is a command for RunCommandToken, which changes the selection or the menu path; other
 * tokens are looked up by ExpandKeyToken, and the binding found goes back to the front of the
 * queue. The caller repeats MenuStep until it returns true. Drawing only reads the menu and the
 * selection it is given.
 */
#include "menus/menus.h"

#include <cstdlib>

#include "image/conversions.h"
#include "screen/codes.h"
#include "screen/display.h"
#include "screen/keys.h"
#include "screen/status.h"
#include "widgets/widgets.h"

namespace lmr {
// The order of the codes fixes the menu numbers: entry m - 1 belongs to menu m, the same m that
// indexes def.menus and the selections.
int MenuForCode(int code) {
  static constexpr int kCodes[kMenuCount] = {kMainMenuCode,   kFileMenuCode,  kScreensMenuCode,
                                             kRadioMenuCode,  kPrintMenuCode, kPortMenuCode,
                                             kConfirmMenuCode};
  for (int m = 1; m <= kMenuCount; ++m) {
    if (kCodes[m - 1] == code) return m;
  }
  return 0;
}

MenuSelections InitialSelections(const Definition& def) {
  MenuSelections selections{};
  for (int m = 1; m <= kMenuCount; ++m) selections[m] = def.menus[m].selection;
  return selections;
}

bool MenuStep(Ui& ui, std::string& script_queue, int& selection, const std::string& key_map) {
  if (script_queue.empty()) script_queue = ReadKeyToken(ui);
  // The error is cleared only after the key has been read, so it stays set during the wait.
  ClearError(ui);
  // A missing final ":" is added, so the queue is never empty when RunScriptStep looks at its
  // first character.
  if (script_queue.empty() || script_queue.back() != ':') script_queue += ':';
  RunScriptStep(ui, script_queue, selection, key_map);
  return script_queue.empty();
}

void RunScriptStep(Ui& ui, std::string& script_queue, int& selection, const std::string& key_map) {
  size_t colon = script_queue.find(':');
  if (colon == std::string::npos) colon = script_queue.size() - 1;
  std::string token = script_queue.substr(0, colon + 1);
  script_queue.erase(0, colon + 1);
  std::string out = (token[0] >= 'a' && token[0] <= 'z')
                        ? RunCommandToken(ui, token, selection)
                        : ExpandKeyToken(token, selection, key_map);
  // The expansion goes before what is left, so a binding that names another key runs that key's
  // binding before the later tokens.
  script_queue = out + script_queue;
}

std::string RunCommandToken(Ui& ui, const std::string& token, int& selection) {
  const int d1 = CodeAt(token, 1);
  const int d2 = CodeAt(token, 3);
  switch (token[0]) {
    case 'n':
      // With n0401 a step from 4 makes 5, which is above 4, so the selection becomes 1.
      if (++selection > d1) selection = d2;
      break;
    case 'b':
      if (--selection < d1) selection = d2;
      break;
    case 'm':
      selection = d1;
      break;
    case 'c':
      ui.menu_path += token.substr(1, 2);
      break;
    case 'j':
      ui.menu_path = token.substr(1, 2);
      break;
    case 'r':
      // A level of the path is two characters; min keeps the count within a shorter path.
      ui.menu_path = DropRight(ui.menu_path, std::min<int>(2, ui.menu_path.size()));
      if (ui.menu_path.empty()) ui.menu_path = kTopMenuCode;
      break;
    default:
      break;
  }
  return "";
}

std::string ExpandKeyToken(const std::string& token, int selection, const std::string& key_map) {
  // The leading "." ties the match to the start of a binding, so a key token inside another
  // binding's script is not taken for one.
  size_t at = key_map.find("." + token);
  if (at == std::string::npos) return "";
  size_t start = at + token.size();  // the token's closing ":"
  size_t end = key_map.find('.', start);
  std::string out =
      key_map.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t p = out.find('p');
  if (p != std::string::npos) {
    std::string rest = out.substr(p + 1);
    // Selection 3 with rest "0" makes "030", cut to "30", so "cp0" becomes "c300:", of which the c
    // command uses "30". With no rest, "03" stays.
    std::string digits = "0" + std::to_string(selection) + rest;
    out = out.substr(0, p) + digits.substr(digits.size() - 2) + rest + ":";
  }
  if (!out.empty() && out.back() != ':') out += ':';
  return out;
}

void DrawMenuFrame(Ui& ui, const Menu& menu) {
  DrawFrame(ui, menu.row, menu.column, menu.row + menu.height, menu.column + menu.width);
}

void DrawMenu(Ui& ui, const Menu& menu, int selection) {
  Display& d = ui.display;
  std::string title = TrimRight(menu.title);
  if (!title.empty()) d.PrintAt(menu.row, menu.column + 1, title);
  // Both the stated count and the real size bound the loop, so a count that is too large can't
  // read past the items.
  for (int i = 1; i <= menu.item_count && i <= static_cast<int>(menu.items.size()); ++i) {
    const MenuItem& item = menu.items[i - 1];
    int row = menu.row + item.row_offset;
    int col = menu.column + item.column_offset;
    bool selected = i == selection;
    d.SetColour(selected ? 0 : 7, selected ? 7 : 0);
    d.PrintAt(row, col, PadRight(item.label_width, item.label));
    if (item.hotkey_offset != -1) {
      if (selected) {
        d.SetColour(ui.rich_display ? 15 : 7, ui.rich_display ? 7 : 0);
      } else {
        d.SetColour(15, 0);
      }
      // The letter is read back from the label just painted and printed again in its own colour,
      // so the label must come first.
      d.PrintAt(row, col + item.hotkey_offset,
                std::string(1, static_cast<char>(d.CharAt(row, col + item.hotkey_offset))));
    }
  }
  d.SetPlainColour();
}

}  // namespace lmr
