// Menus and their command scripts: a key becomes a token, the menu's key map
// turns it into a script, and the script runs one token per step.
#pragma once

#include <array>
#include <string>

#include "definition/definition.h"
#include "screen/ui.h"

namespace lmr {

constexpr std::string_view kTopMenuCode = "61";

// The selected item of each menu (selections[m] of menu m, element 0
// unused); the definition gives the start.
using MenuSelections = std::array<int, kMenuCount + 1>;
MenuSelections InitialSelections(const Definition& def);

// Runs one token of the pending script (reading a key when none is pending)
// on the menu whose selected item is selection; true once the script has run
// out.
bool MenuStep(Ui& ui, std::string& script_queue, int& selection, const std::string& key_map);
void RunScriptStep(Ui& ui, std::string& script_queue, int& selection, const std::string& key_map);
std::string RunCommandToken(Ui& ui, const std::string& token, int& selection);
std::string ExpandKeyToken(const std::string& token, int selection, const std::string& key_map);

void DrawMenuFrame(Ui& ui, const Menu& menu);
void DrawMenu(Ui& ui, const Menu& menu, int selection);

// The menu (1-7) shown for a menu code, or 0 when the code is no menu.
int MenuForCode(int code);

}  // namespace lmr
