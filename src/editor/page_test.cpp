#include "editor/page.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

// A view of 40 columns and 10 rows over a page of four columns; the third
// (33-42) is cut at the view's edge, the fourth lies beyond it.
struct PageFixture : ::testing::Test {
  Ui ui;
  Screen screen;
  ScreenView view{1, 1, 3, 1, {}};

  void SetUp() override {
    ScreenHeader& h = screen.header;
    h.header_lines = 2;
    h.fixed_width = 6;
    h.line_count = 30;
    h.field_count = 4;
    h.view_column = 1;
    h.view_row = 1;
    h.view_width = 40;
    h.view_height = 10;
    screen.fields = {
        {7, 4, 6, 11, 65}, {20, 4, 19, 24, 65}, {33, 10, 32, 43, 65}, {45, 20, 44, 65, 65}};
  }
  void Terminal(int cols, int rows) { ui.display.Resize(cols, rows); }
};

TEST_F(PageFixture, AtTheLayoutSizeTheViewIsTheDefinitions) {
  Terminal(80, 25);
  const ViewSize size = ShownSize(ui, screen, view);
  EXPECT_EQ(size.width, 40);
  EXPECT_EQ(size.height, 10);
  EXPECT_EQ(HintRow(ui), 0);
}

// A larger terminal adds its extra rows (less the hint row) and as many of
// its extra columns as end on a whole column of the page.
TEST_F(PageFixture, ALargerTerminalGrowsTheViewByWholeColumns) {
  struct Case {
    int cols, rows;
    int left;
    int width, height;
  };
  const Case cases[] = {
      {100, 25, 1, 42, 10},   // 60 would cut the fourth column: up to the third's end
      {140, 43, 1, 100, 27},  // the whole page fits
      {100, 26, 1, 42, 10},   // the one spare row holds the key hint
      {100, 30, 14, 60, 14},  // scrolled: the rest of the page fits
  };
  for (const Case& c : cases) {
    Terminal(c.cols, c.rows);
    view.left_column = c.left;
    const ViewSize size = ShownSize(ui, screen, view);
    EXPECT_EQ(size.width, c.width) << c.cols << " x " << c.rows;
    EXPECT_EQ(size.height, c.height) << c.cols << " x " << c.rows;
  }
  EXPECT_EQ(HintRow(ui), 29);
}

TEST_F(PageFixture, AColumnCutAtTheRightEdgeIsMarked) {
  Terminal(80, 25);
  const std::string line = "01    ABCD         EFGH         IJKLMNOPQR  STUVWXYZ";
  std::string shown = DrawPageLine(ui, screen, view, line, 6);
  ASSERT_EQ(shown.size(), 80u);
  EXPECT_EQ(shown.substr(32, 9), "IJKLMNO\xAF ");
  ui.rich_display = false;
  EXPECT_EQ(DrawPageLine(ui, screen, view, line, 6).substr(39, 1), ">");
  // A frame character or a blank at the edge stays as it is.
  std::string framed = line;
  framed[39] = '\xB3';
  EXPECT_EQ(DrawPageLine(ui, screen, view, framed, 6).substr(39, 1), "\xB3");
  // Grown to the column's end, nothing is cut.
  Terminal(100, 25);
  shown = DrawPageLine(ui, screen, view, line, 6);
  EXPECT_EQ(shown.substr(32, 10), "IJKLMNOPQR");
}

}  // namespace
}  // namespace lmr
