// Input widgets: line input, pop-up list, choice field, frames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/ui.h"

namespace lmr {

// The characters with codes 32 to 127.
const std::string& PrintableChars();

// Edits text in place at the cursor position; returns the key that ended
// the edit (key is the first key to handle, "" to wait for one).
KeyCode LineInput(Ui& ui, std::string& text, int max_length, int width, int& cursor, int& scroll,
                  KeyCode key, std::string_view allowed);
KeyCode PopupList(Ui& ui, std::string& item, std::string_view title, std::string_view list,
                  int rows, int fg, int bg);
// Steps through list (items as wide as item) with Space and Backspace, opens
// it with Enter, or takes a typed item name. A typed name that is no item
// leaves item as it was and, when unlisted is given, is put there (blanks
// at its end cut off).
KeyCode ChoiceField(Ui& ui, std::string_view list, std::string& item, KeyCode key,
                    std::string* unlisted = nullptr);

// A framed box of lines in the middle of the screen, shown until a key; the
// key is returned and the caller repaints what the box covered.
KeyCode HelpBox(Ui& ui, const std::vector<std::string>& lines);

void DrawFrame(Ui& ui, int top, int left, int bottom, int right);
void DrawBox(Ui& ui, int top, int left, int height, int width);
void ClearArea(Ui& ui, int top, int left, int bottom, int right);

// Shows the cursor in the shape OvertypeMode asks for.
void ShowInputCursor(Ui& ui);

}  // namespace lmr
