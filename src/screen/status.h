// The status line on the bottom row, the pending error, and the cell colour
// operations that highlights use.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "screen/ui.h"

namespace lmr {

void ClearError(Ui& ui);
void SetError(Ui& ui, int code);

void ShowStatus(Ui& ui, std::string_view text);
// The status text of the image: the upper-cased name of its file, marked
// " *" while the image has changes not saved.
std::string FileStatusText(std::string_view current_file, bool clean);
// The top-menu hint at the top left, shown while no menu is open.
void ShowTopHint(Ui& ui);
void ShowMessage(Ui& ui, int fg, int bg, std::string_view text);

// Sets RichDisplay from what the console can show.
void ProbeRichDisplay(Ui& ui);
// Measures the console, waiting while it is smaller than 80 x 25, and resizes
// the screen memory (which clears it); DetectScreenSize also clears the error.
void MeasureScreen(Ui& ui);
void DetectScreenSize(Ui& ui);

void InvertCells(Ui& ui, int row, int col, int count);
std::pair<int, int> CellColours(const Ui& ui, int row, int col);  // (fg, bg)
void UseCellColours(Ui& ui, int row, int col);

}  // namespace lmr
