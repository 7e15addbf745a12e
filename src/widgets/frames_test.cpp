/*
 * Draws frames, boxes and cleared areas on a test screen and compares the resulting cells as text.
 * The checks reach just outside each shape as well as inside it, so a shape that is one cell too
 * large shows up. Both character sets are covered, and so are the narrowest frame and an empty
 * area.
 */
#include <gtest/gtest.h>

#include "widgets/widget_test_screen.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

using Frames = WidgetScreen;

TEST_F(Frames, RichAndAsciiFrames) {
  struct Case {
    bool rich;
    std::string top, side, bottom;
  };
  // Columns 3 to 10 make eight cells: two corners and six of line.
  const Case cases[] = {
      {true, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
      {false, "+------+", "|", "+------+"},
  };
  for (const Case& c : cases) {
    ui.display.ClearAll();
    ui.rich_display = c.rich;
    ui.display.PrintAt(3, 5, "inside");
    DrawFrame(ui, 2, 3, 5, 10);
    EXPECT_EQ(Text(2, 3, 8), c.top);
    for (int row : {3, 4}) {
      EXPECT_EQ(Text(row, 3, 1), c.side);
      EXPECT_EQ(Text(row, 10, 1), c.side);
    }
    EXPECT_EQ(Text(3, 5, 5), "insid");  // the inside is left alone
    EXPECT_EQ(Text(5, 3, 8), c.bottom);
    // The row below the bottom edge must stay blank.
    EXPECT_EQ(Text(6, 3, 8), std::string(8, ' '));
  }
}

TEST_F(Frames, TooNarrowFrameDrawsNothing) {
  // Right edge 5 leaves one inner cell and draws nothing; 6 leaves two, the least that is drawn.
  DrawFrame(ui, 2, 3, 5, 5);
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(Text(row, 1, 10), std::string(10, ' '));
  DrawFrame(ui, 2, 3, 5, 6);
  EXPECT_EQ(Text(2, 3, 4), "\xDA\xC4\xC4\xBF");
}

TEST_F(Frames, BoxClearsItsInside) {
  // A filled background tells blanked cells from untouched ones.
  for (int row = 1; row <= 10; ++row) ui.display.PrintAt(row, 1, std::string(20, 'x'));
  ui.display.MoveTo(20, 20);
  ui.rich_display = false;
  // The far edges fall on row 2 + 3 = 5 and column 3 + 6 = 9.
  DrawBox(ui, 2, 3, 3, 6);
  EXPECT_EQ(Text(2, 1, 12), "xx+-----+xxx");
  EXPECT_EQ(Text(3, 1, 12), "xx|     |xxx");
  EXPECT_EQ(Text(4, 1, 12), "xx|     |xxx");
  EXPECT_EQ(Text(5, 1, 12), "xx+-----+xxx");
  EXPECT_EQ(Text(6, 1, 12), std::string(12, 'x'));
}

TEST_F(Frames, ClearAreaKeepsTheCursor) {
  ui.display.PrintAt(4, 1, "abcdef");
  ui.display.MoveTo(9, 9);
  ClearArea(ui, 4, 2, 4, 4);
  EXPECT_EQ(Text(4, 1, 6), "a   ef");
  ClearArea(ui, 4, 6, 4, 5);  // right before left: nothing
  EXPECT_EQ(Text(4, 6, 1), "f");
  EXPECT_EQ(ui.display.cursor.row, 9);
  EXPECT_EQ(ui.display.cursor.col, 9);
}

}  // namespace
}  // namespace lmr
