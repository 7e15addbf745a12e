// Menus and their command scripts: a key becomes a token, the menu's key map
// turns it into a script, and the script runs one token per step.
#pragma once

#include <string>

#include "definition/definition.h"
#include "screen/ui.h"

namespace lmr {

constexpr std::string_view kTopMenuCode = "61";

// Runs one token of the pending script (reading a key when none is pending);
// true once the script has run out.
bool MenuStep(Ui& ui, std::string& script_queue, Menu& menu, const std::string& key_map);
void RunScriptStep(Ui& ui, std::string& script_queue, Menu& menu, const std::string& key_map);
std::string RunCommandToken(Ui& ui, const std::string& token, Menu& menu);
std::string ExpandKeyToken(const std::string& token, const Menu& menu, const std::string& key_map);

void DrawMenuFrame(Ui& ui, const Menu& menu);
void DrawMenu(Ui& ui, const Menu& menu);

// The menu (1-7) shown for a menu code, or 0 when the code is no menu.
int MenuForCode(int code);

}  // namespace lmr
