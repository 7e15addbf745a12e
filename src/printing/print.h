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
  const Definition& def;
  const CloneImage& image;
  Printer& printer;
  const std::string& current_file;
  LineSink sink = {};  // set: lines go here, not to the printer
};

// The sheet of screen_code (61-66), then a form feed.
void PrintCurrentScreen(PrintContext& ctx, int screen_code);
// The sheets of every screen menu 3 offers, then a form feed.
void PrintAllScreens(PrintContext& ctx);

// The title line and the sections of screen_code's page, built from the
// image without drawing (no sections unless 61-66). Returns the error.
int PrintSheet(PrintContext& ctx, int screen_code, const std::string& file_name,
               std::string_view date, std::string_view time, std::string_view comment);
// page once per print section, stopping at the first failing line.
int PrintSheetSections(PrintContext& ctx, const PageLines& page,
                       const std::vector<PrintPage>& pages);
// Prints the page of every screen in menu 3's key map (screen 6 only in
// reserve mode). Returns the error of the last sheet printed.
int PrintAllSheets(PrintContext& ctx);

}  // namespace lmr
