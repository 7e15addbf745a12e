// Printing the settings sheets.
#pragma once

#include <string>

#include "editor/page.h"
#include "image/clone_image.h"
#include "platform/printer.h"
#include "screen/ui.h"
#include "startup/definition.h"

namespace lmr {

struct PrintContext {
  Ui& ui;
  Definition& def;
  const CloneImage& image;
  PageLines& page;
  Printer& printer;
  const std::string& current_file;
};

// The sheet of the screen MenuPath names, then a form feed.
void PrintCurrentScreen(PrintContext& ctx);
// The sheets of every screen menu 3 offers, then a form feed.
void PrintAllScreens(PrintContext& ctx);

}  // namespace lmr
