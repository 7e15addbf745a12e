/*
 * Checks the screen memory on its own, with no console: what lands in the grid, where the cursor
 * stops and how two colours pack into one byte.
 */
#include "screen/display.h"

#include <gtest/gtest.h>

#include <string>

namespace lmr {
namespace {

std::string RowText(const Display& d, int row) {
  std::string text;
  for (int c = 1; c <= d.cols; ++c) text += static_cast<char>(d.CharAt(row, c));
  return text;
}

// D and E fall past column 80, so the cursor stops at 81, not 83. Printed from column -1, only the
// third letter, Z, reaches column 1.
TEST(Display, PrintNeverWrapsAndDropsWhatFallsOutside) {
  Display d;
  d.SetColour(14, 1);
  d.PrintAt(2, 78, "ABCDE");
  EXPECT_EQ(RowText(d, 2).substr(77), "ABC");
  EXPECT_EQ(RowText(d, 3), std::string(80, ' '));
  EXPECT_EQ(d.AttrAt(2, 78), 0x1E);
  EXPECT_EQ(d.cursor.row, 2);
  EXPECT_EQ(d.cursor.col, 81);
  d.PrintAt(0, 1, "X");
  d.PrintAt(26, 1, "X");
  d.PrintAt(1, -1, "XYZ");
  EXPECT_EQ(RowText(d, 1), "Z" + std::string(79, ' '));
  EXPECT_EQ(d.CharAt(0, 1), ' ');
  EXPECT_EQ(d.AttrAt(30, 90), 0x07);
}

TEST(Display, ColoursAreBackgroundTimesSixteenPlusForeground) {
  Display d;
  d.SetColour(0, 15);
  EXPECT_EQ(d.attr, 0xF0);
  d.SetPlainColour();
  EXPECT_EQ(d.attr, 0x07);
  // Plain arithmetic would give 1 * 16 + 18 = 0x22; foreground 18 counts as 2 plus the high bit
  // instead: 0x80 + 0x10 + 2.
  d.SetColour(16 + 2, 1);  // the blinking form sets the high bit
  EXPECT_EQ(d.attr, 0x92);
}

TEST(Display, ClearTextKeepsTheStatusLine) {
  Display d;
  d.Resize(80, 30);
  d.PrintAt(1, 1, "top");
  d.PrintAt(30, 1, "status");
  d.SetColour(7, 1);
  d.ClearText();
  EXPECT_EQ(RowText(d, 1), std::string(80, ' '));
  EXPECT_EQ(d.AttrAt(29, 80), 0x17);
  EXPECT_EQ(RowText(d, 30).substr(0, 6), "status");
  d.ClearAll();
  EXPECT_EQ(RowText(d, 30), std::string(80, ' '));
  d.Resize(100, 40);
  EXPECT_EQ(d.cells.size(), 4000u);
  EXPECT_EQ(d.AttrAt(40, 100), 0x07);
}

}  // namespace
}  // namespace lmr
