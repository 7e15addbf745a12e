// Shared fixture of the widget tests: an 80 x 25 in-memory console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "screen/ui.h"
#include "testing/memory_console.h"

namespace lmr {

struct WidgetScreen : ::testing::Test {
  WidgetScreen() { ui.console = &console; }

  std::string Text(int row, int col, int count) const {
    std::string text;
    for (int c = col; c < col + count; ++c) text += static_cast<char>(ui.display.CharAt(row, c));
    return text;
  }

  MemoryConsole console{80, 25};
  Ui ui;
};

}  // namespace lmr
