// The page behind an edit screen and the helpers that show it.
#pragma once

#include <string>
#include <vector>

#include "definition/definition.h"
#include "screen/ui.h"

namespace lmr {

// PageLines: index 0 unused, then the headings, one body line per record and
// the closing line.
using PageLines = std::vector<std::string>;

std::string DrawPageLine(const Ui& ui, const ScreenHeader& header, const std::string& line,
                         int fixed);
void DrawPage(Ui& ui, const Screen& screen, const PageLines& page);
// Change of LeftColumn that brings CurrentField into view (0 if none).
int ScrollToField(const Ui& ui, const Screen& screen);
// Change of TopLine that brings CurrentLine into view (0 if none).
int ScrollToLine(const Ui& ui, const Screen& screen);

}  // namespace lmr
