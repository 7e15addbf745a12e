// Printing the settings sheets.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "editor/page.h"
#include "image/clone_image.h"
#include "platform/printer.h"
#include "screen/ui.h"

namespace lmr {

// Takes each printed line (code page 437) with its printer width in place of
// the printer; returns an error number.
using LineSink = std::function<int(std::string_view text, int width)>;

struct PrintContext {
  Ui& ui;
  Definition& def;
  const CloneImage& image;
  PageLines& page;
  Printer& printer;
  const std::string& current_file;
  LineSink sink = {};  // set: lines go here, not to the printer
};

// The sheet of the screen MenuPath names, then a form feed.
void PrintCurrentScreen(PrintContext& ctx);
// The sheets of every screen menu 3 offers, then a form feed.
void PrintAllScreens(PrintContext& ctx);

// The title line and the sections of the page of the screen MenuPath names
// (the code after a leading "99", else the first code). Returns the error.
int PrintSheet(PrintContext& ctx, const std::string& file_name, std::string_view date,
               std::string_view time, std::string_view comment);
// The page once per print section, stopping at the first failing line.
int PrintSheetSections(PrintContext& ctx, const std::vector<PrintPage>& pages);
// Builds and prints the page of every screen in menu 3's key map (screen 6
// only in reserve mode), MenuPath "99" + code meanwhile. Returns the error of
// the last sheet printed.
int PrintAllSheets(PrintContext& ctx);

}  // namespace lmr
