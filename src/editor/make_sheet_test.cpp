/*
 * Builds a three-record page from a hand-made definition and checks where headings, labels, values
 * and footer land, and that the caller's view position survives. SetUp fills the definition, image
 * and view; a test may adjust them before calling Make.
 */
#include "editor/make_sheet.h"

#include <gtest/gtest.h>

#include "image/conversions.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

struct SheetFixture : ::testing::Test {
  MemoryConsole console{80, 25};
  Ui ui;
  Definition def;
  CloneImage image;
  PageLines page;
  Screen screen;
  ScreenView view;

  void SetUp() override {
    ui.console = &console;
    ui.menu_path = "61";
    for (int i = 1; i <= 6; ++i) def.sheet_lines[i] = "T" + std::to_string(i);
    // The dotted body line shows which columns a label or value replaced, and its 60 columns reach
    // past both fields.
    def.sheet_lines[6] = std::string(60, '.');
    def.field_table.fields[65] = {0x100, 4, 0, 0, 0};
    ScreenHeader& h = screen.header;
    h.header_lines = 2;
    h.line_count = 3;
    h.field_count = 2;
    h.heading_lines = {1, 2, 3, 4};
    h.footer_line = 5;
    h.body_line = 6;
    h.view_width = 40;
    h.view_height = 20;
    h.view_column = 1;
    h.view_row = 1;
    h.top_line = 1;
    h.left_column = 1;
    h.fixed_width = 6;
    h.current_line = 3;
    h.current_field = 1;
    screen.lines = {" 1", " 2", " 3   "};
    screen.fields = {{7, 4, 6, 11, 65}, {50, 4, 49, 54, 65}};
    // Records lie 16 bytes apart, and the digit tells them apart.
    for (int r = 0; r < 3; ++r) WriteBytes(image, 0x100 + 16 * r, "AB" + std::to_string(r) + "Z");
    view = InitialView(screen);
  }
  void Make(bool draw = true) { MakeSheet(ui, def, image, screen, view, 61, page, draw); }
};

TEST_F(SheetFixture, ValuesLabelsAndFooterInPlace) {
  Make();
  ASSERT_EQ(page.size(), 7u);
  EXPECT_EQ(page[1], "T1");
  EXPECT_EQ(page[2], "T2");
  EXPECT_EQ(page[3].substr(0, 2), " 1");  // the body overwrites headings 3 and 4
  // The label is trimmed to two characters, so dots remain in columns 3-6 before the value at
  // column 7.
  EXPECT_EQ(page[3 + 2].substr(0, 10), " 3....AB2Z");
  EXPECT_EQ(page[3].size(), 60u) << "values never change the line's length";
  EXPECT_EQ(page[4].substr(49, 4), "AB1Z");
  EXPECT_EQ(page[6], "T5");
}

TEST_F(SheetFixture, KeepsTheScrollPositionAndDrawsNothingWhilePrintingAll) {
  view.left_column = 5;
  view.current_field = 2;
  Make();
  EXPECT_EQ(view.left_column, 5);
  EXPECT_EQ(view.current_field, 2);
  ui.display.ClearAll();
  Make(/*draw=*/false);
  EXPECT_EQ(ui.display.CharAt(1, 1), ' ');
}

TEST_F(SheetFixture, HeadingCountsAboveAndBelowFour) {
  screen.header.header_lines = 5;
  Make();
  // 5 headings, 3 records, the footer and unused index 0 make 10.
  ASSERT_EQ(page.size(), 10u);
  EXPECT_EQ(page[4], "T4");
  EXPECT_EQ(page[5], "");  // between the headings and the body
  EXPECT_EQ(page[6].substr(0, 2), " 1");
  EXPECT_EQ(page[9], "T5");
}

}  // namespace
}  // namespace lmr
