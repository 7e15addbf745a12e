/*
 * Checks byte for byte what CellWriter sends for small grids. Each test fills cells, hands them to
 * Update and compares the returned string, so a change in the order of escape sequences fails here
 * even if the screen would look the same. A writer remembers the screen, look and cursor from call
 * to call, so within a test the expected bytes depend on the frames before them.
 */
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

// The strings of an xterm-like terminal, as terminfo gives them.
TerminalStrings Xterm() {
  TerminalStrings s;
  s.clear = "\x1b[H\x1b[2J";
  s.cup = "\x1b[%i%p1%d;%p2%dH";
  s.sgr0 = "\x1b(B\x1b[m";
  s.bold = "\x1b[1m";
  s.rev = "\x1b[7m";
  s.smso = "\x1b[7m";
  s.rmso = "\x1b[27m";
  s.op = "\x1b[39;49m";
  s.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  s.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  s.eat_newline = true;
  return s;
}

// A screen of 20 x 4 blank cells. cells is sized apart from cols and rows, so a change to either
// needs the same change there.
struct Grid {
  int cols = 20;
  int rows = 4;
  std::vector<Cell> cells = std::vector<Cell>(20 * 4);
  void Put(int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      // Nothing checks the range: text that is too long runs on into the next row, and past the
      // last row it leaves the vector.
      cells[static_cast<size_t>(row) * cols + col + i] = Cell{uint8_t(text[i]), attr};
    }
  }
};

TEST(CellWriter, SendsOnlyWhatChangedAndNoResetAfterAFrame) {
  CellWriter writer(Xterm(), true, LooksFor(256));
  Grid g;
  g.Put(1, 2, "01 \xB3NAME", 0x07);
  const std::string first = writer.Update(g.cells, g.cols, g.rows, true);
  EXPECT_EQ(first, "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[2;3H01 \u2502NAME");
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, false), "");

  // The highlight of a field: reverse video on, no reset behind it.
  g.Put(1, 6, "NAME", 0x70);
  // Put counts from 0 and cup from 1, so row 1, column 6 becomes 2;7.
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, false), "\x1b[2;7H\x1b[7mNAME");
  // Two highlights on one row: the cursor jumps over cells of another look
  // instead of switching the look back and forth.
  g.Put(1, 2, "01", 0x70);
  g.Put(1, 6, "NAME", 0x07);
  g.Put(2, 2, "02", 0x70);
  g.Put(2, 6, "ITEM", 0x70);
  // The frame before left reverse on, so "01" needs no switch; NAME ends it with rmso, and "02"
  // turns it on again for ITEM as well.
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, false),
            "\x1b[2;3H01\x1b[2;7H\x1b[27mNAME\x1b[3;3H\x1b[7m02\x1b[3;7HITEM");
  // Colours other than the plain pair are sent as colours; back to the
  // terminal's own colours in one step.
  g.Put(3, 0, "E", 0x4F);
  g.Put(3, 1, "x", 0x07);
  // 0x4F is colour 15 on 4. The PC's red, 4, is the terminal's 1, hence 41, and 15 takes the 90
  // range as 97. Reverse has to end first or the two would be swapped.
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, false),
            "\x1b[4;1H\x1b[27m\x1b[97m\x1b[41mE\x1b[39;49mx");
}

TEST(CellWriter, LooksOnTerminalsWithFewerColours) {
  const auto eight = LooksFor(8);
  EXPECT_EQ(eight[0x07], Look{});
  EXPECT_EQ(eight[0x70], (Look{-1, -1, false, true}));
  // With eight colours the bright foreground 15 becomes 7 plus bold, and PC blue, 1, becomes 4.
  EXPECT_EQ(eight[0x1F], (Look{7, 4, true, false}));
  const auto none = LooksFor(0);
  EXPECT_EQ(none[0x1F], (Look{-1, -1, true, true}));
  EXPECT_EQ(none[0x08], (Look{-1, -1, true, false}));

  // Bold can only be ended by the full reset, which also ends reverse.
  CellWriter writer(Xterm(), false, eight);
  Grid g;
  g.Put(0, 0, "A", 0x0F);
  g.Put(0, 1, "B", 0x07);
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, true),
            "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[1m\x1b[37m\x1b[40mA\x1b(B\x1b[mB");
}

TEST(CellWriter, WithoutUnicodeLineDrawingIsAscii) {
  CellWriter writer(Xterm(), false, LooksFor(256));
  Grid g;
  g.Put(0, 0, "\xC4\xB3\xDA", 0x07);
  // The first 13 bytes are sgr0 (6) and clear (7), which a full repaint starts with.
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, true).substr(13), "-|+");
}

TEST(CellWriter, TheLastCellIsLeftAloneWhereWritingItWouldScroll) {
  TerminalStrings s = Xterm();
  s.eat_newline = false;
  CellWriter writer(s, false, LooksFor(256));
  Grid g;
  g.Put(3, 18, "XY", 0x07);
  // X lands in column 19 of the last row; Y would fill the bottom right corner and is not sent.
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, true).substr(13), "\x1b[4;19HX");
}

TEST(CellWriter, PaddingIsLeftOut) {
  EXPECT_EQ(WithoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  // Only a complete delay goes, even with its "*" and "/" flags; a lone "$" and an unclosed "$<"
  // are ordinary text.
  EXPECT_EQ(WithoutPadding("a$<5*/>b$c$<"), "ab$c$<");
  TerminalStrings s = Xterm();
  s.cup = "\x1b[%i%p1%d;%p2%dH$<5>";
  CellWriter writer(s, false, LooksFor(0));
  EXPECT_EQ(writer.MoveTo(0, 0), "\x1b[1;1H");
}

TEST(CellWriter, WithoutAClearEveryCellIsSent) {
  TerminalStrings s = Xterm();
  // With no clear string the old screen contents stay, so even blank cells have to be sent as
  // spaces.
  s.clear.clear();
  CellWriter writer(s, false, LooksFor(256));
  std::vector<Cell> cells(6);
  EXPECT_EQ(writer.Update(cells, 3, 2, true), "\x1b(B\x1b[m\x1b[1;1H   \x1b[2;1H   ");
}

TEST(CellWriter, ReleaseEndsTheLookAndTheNextFrameRepaints) {
  CellWriter writer(Xterm(), false, LooksFor(256));
  Grid g;
  g.Put(0, 0, "A", 0x70);
  writer.Update(g.cells, g.cols, g.rows, true);
  EXPECT_EQ(writer.Release(), "\x1b(B\x1b[m");
  EXPECT_EQ(writer.Release(), "");
  // Release made the shown screen unknown, so all = false still repaints. The A needs no cursor
  // move because clear has homed the cursor.
  EXPECT_EQ(writer.Update(g.cells, g.cols, g.rows, false), "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[7mA");
  EXPECT_EQ(writer.MoveTo(2, 3), "\x1b[3;4H");
  EXPECT_EQ(writer.MoveTo(2, 3), "");
}

}  // namespace
}  // namespace lmr
