/*
 * Tests the status line by drawing into the screen memory and reading characters and colours back.
 * ShowStatus puts a pending error first, then a notice, then the text it was given; the first
 * plain text becomes the title at the right end. Error, notice and title stay in ui between calls,
 * so the order of calls within a test matters.
 */
#include "screen/status.h"

#include <gtest/gtest.h>

#include <string>

#include "image/conversions.h"
#include "platform/errors.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

// ui borrows the console and the message table by raw pointer. The four-digit path keeps
// ShowTopHint from drawing, so row 1 stays blank unless a test writes there.
struct StatusFixture : ::testing::Test {
  StatusFixture() {
    ui.console = &console;
    ui.menu_path = "6100";
    messages[53] = PadRight(24, "File not found");
    messages[75] = PadRight(24, "Path/file access error");
    ui.messages = &messages;
  }

  std::string Row(int row) const {
    std::string text;
    for (int c = 1; c <= ui.display.cols; ++c) text += static_cast<char>(ui.display.CharAt(row, c));
    return text;
  }

  MemoryConsole console{80, 25};
  Ui ui;
  MessageTable messages;
};

// With no title yet, X becomes the title and the text is empty: 78 blanks, then X in column 79.
// Column 80 is not written, so the # put there beforehand survives.
TEST_F(StatusFixture, FirstTextBecomesTheTitle) {
  ui.display.PrintAt(25, 80, "#");
  ui.display.MoveTo(4, 9);
  ShowStatus(ui, "X");
  EXPECT_EQ(ui.status_title, "X");
  EXPECT_EQ(Row(25), std::string(78, ' ') + "X#");
  EXPECT_EQ(ui.display.cursor.row, 4);
  EXPECT_EQ(ui.display.cursor.col, 9);
}

// A message too long for its row is never cut: the row keeps a short form,
// and the whole is shown on the rows above it, broken between words, until
// the error is cleared; the screen under those rows is left as it was.
TEST_F(StatusFixture, AMessageTooLongForTheRowIsShownWholeAboveIt) {
  const std::string reason =
      "is it in clone mode? the cable echoes but the radio does not answer on /dev/ttyUSB0";
  // The row's short form is wrapped at cols - 5, at 80 columns 75, and " ..." brings it to at most
  // 79. The lines above are wrapped at cols - 2, so 100 w's give 78 + 22 there and 75 on the row.
  const struct {
    const char* what;
    int cols;
    bool error;
    std::string text;   // error_reason or notice
    std::string whole;  // what the rows above say, joined
    std::string row;    // the status line
    size_t rows;        // rows above it
  } cases[] = {
      {"an error at 80 columns: its advice stays", 80, true, reason,
       "ERROR: File not found - " + reason,
       "ERROR: File not found - is it in clone mode? the cable echoes but the radio ...", 2},
      {"an error at 132 columns", 132, true, reason, "", "ERROR: File not found - " + reason, 0},
      {"a notice", 80, false,
       "programmed and verified SITE-B1 (LMR-24) in 41.2 s, backup " + reason,
       "programmed and verified SITE-B1 (LMR-24) in 41.2 s, backup " + reason,
       "programmed and verified SITE-B1 (LMR-24) in 41.2 s, backup is it in clone ...", 2},
      {"a word longer than a row", 80, false, std::string(100, 'w'),
       std::string(78, 'w') + " " + std::string(22, 'w'), std::string(75, 'w') + " ...", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearError(ui);
    ui.display.Resize(c.cols, 25);
    ui.status_title = "TITLE";
    for (int r = 1; r < 25; ++r) ui.display.PrintAt(r, 1, "page");
    if (c.error) {
      ui.error_code = 53;
      ui.error_reason = c.text;
    } else {
      ui.notice = c.text;
    }
    ShowStatus(ui, "NONAME.CLN");
    EXPECT_EQ(TrimRight(Row(25)).substr(0, c.row.size()), c.row);
    Refresh(ui);
    auto presented = [&](int row) {
      std::string text;
      for (int col = 0; col < c.cols; ++col)
        text += static_cast<char>(console.Presented()[(row - 1) * c.cols + col].ch);
      return TrimRight(text);
    };
    std::string whole;
    // Two overflow lines take rows 23 and 24, so row 22 must still say page. Refresh puts one
    // blank before each line, which substr(1) drops.
    for (int r = 25 - static_cast<int>(c.rows); r < 25; ++r) {
      whole += (whole.empty() ? "" : " ") + presented(r).substr(1);
    }
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(presented(24 - static_cast<int>(c.rows)), "page") << "the screen above stays";
    EXPECT_EQ(Row(24), "page" + std::string(c.cols - 4, ' ')) << "screen memory is untouched";
    ClearError(ui);
    Refresh(ui);
    EXPECT_EQ(presented(24), "page") << "the next key takes it away";
  }
}

TEST_F(StatusFixture, AReasonFollowsTheErrorAndANoticeReplacesTheText) {
  ShowStatus(ui, "TITLE");
  ui.error_code = 53;
  ui.error_reason = "short";
  ShowStatus(ui, "NONAME.CLN");
  std::string text = "ERROR: File not found - short";
  EXPECT_EQ(Row(25), text + std::string(80 - 5 - 1 - text.size(), ' ') + "TITLE ");
  EXPECT_EQ(ui.display.AttrAt(25, static_cast<int>(text.size())), 0xF0);

  // The title gives way to a long reason, which leaves the row's last cell
  // alone, the one no status text writes.
  ui.error_reason = std::string(54, 'r');
  ShowStatus(ui, "NONAME.CLN");
  // 24 + 54 = 78 characters fit the 79 the row allows, so nothing overflows, but 78 + 5 + 2 is
  // more than 80 and the title is dropped.
  EXPECT_EQ(Row(25), "ERROR: File not found - " + std::string(54, 'r') + "  ");
  // So the status text after it leaves nothing of it behind.
  const std::string plain = "NONAME.CLN" + std::string(80 - 10 - 5 - 1, ' ') + "TITLE ";
  ClearError(ui);
  ShowStatus(ui, "NONAME.CLN");
  EXPECT_EQ(Row(25), plain);
  // 90 characters overflow: the row gets 75 n's and " ...", 79 in all, which the next status text
  // has to cover.
  ui.notice = std::string(90, 'n');
  ShowStatus(ui, "NONAME.CLN");
  ClearError(ui);
  ShowStatus(ui, "NONAME.CLN");
  EXPECT_EQ(Row(25), plain);

  ClearError(ui);
  EXPECT_EQ(ui.error_reason, "");
  ui.notice = "done in 4.1 s";
  ShowStatus(ui, "NONAME.CLN");
  EXPECT_EQ(Row(25), "done in 4.1 s" + std::string(80 - 5 - 1 - 13, ' ') + "TITLE ");
  EXPECT_EQ(ui.display.AttrAt(25, 1), 0x07);
  ClearError(ui);
  EXPECT_EQ(ui.notice, "");
}

TEST(FileStatusText, TheNameUpperCasedAndMarkedWhileChanged) {
  EXPECT_EQ(FileStatusText("/home/tech/fleet/unit7.cln", true), "UNIT7.CLN");
  EXPECT_EQ(FileStatusText("unit7.cln", false), "UNIT7.CLN *");
}

TEST_F(StatusFixture, ErrorShowsItsMessageInErrorColours) {
  struct Case {
    bool rich;
    uint8_t attr;
  };
  // Without a rich display the bright background 15 drops by 8 to 7, turning 0xF0 into 0x70.
  for (const Case c : {Case{true, 0xF0}, Case{false, 0x70}}) {
    ui.status_title.clear();
    // Reset along with the title: with an error still pending and no title, the error text itself
    // would become the title.
    ui.error_code = 0;
    ui.rich_display = c.rich;
    ShowStatus(ui, "TITLE");
    ui.error_code = 53;
    ShowStatus(ui, "NONAME.CLN");
    const std::string text = "ERROR: File not found";
    EXPECT_EQ(Row(25), text + std::string(80 - 5 - 1 - text.size(), ' ') + "TITLE ");
    EXPECT_EQ(ui.display.AttrAt(25, 1), c.attr);
    EXPECT_EQ(ui.display.AttrAt(25, static_cast<int>(text.size())), c.attr);
    // The message's padding is trimmed before it is coloured, so the error colours end with its
    // last letter in column 21.
    EXPECT_EQ(ui.display.AttrAt(25, static_cast<int>(text.size()) + 1), 0x07);
    EXPECT_EQ(ui.display.AttrAt(25, 75), 0x07);
    EXPECT_EQ(ui.error_code, 53);  // stays until an operation clears it
  }
}

// A cause shows the message of its number, then its own words.
TEST_F(StatusFixture, ACauseShowsItsWordsAfterTheMessage) {
  ShowStatus(ui, "LMR-24 Programmer");
  // This code maps to a different message number, 75, so ErrorReason supplies the cause's own
  // words until an error_reason is set.
  ui.error_code = kErrIsFifo;
  ShowStatus(ui, "");
  const std::string text = "ERROR: Path/file access error - a named pipe, not a file";
  EXPECT_EQ(Row(25), text + std::string(80 - text.size() - 18, ' ') + "LMR-24 Programmer ");
  ui.error_reason = "the link's own";
  ShowStatus(ui, "");
  EXPECT_EQ(Row(25).substr(0, 46), "ERROR: Path/file access error - the link's own");
}

// After the 5 characters of B.CLN, 80 - 5 - 5 - 1 = 69 blanks run up to the title and wipe out the
// rest of the longer name.
TEST_F(StatusFixture, ShortMessageAfterLongOneLeavesNothingBehind) {
  ShowStatus(ui, "TITLE");
  ShowStatus(ui, "A VERY LONG FILE NAME.CLN");
  ShowStatus(ui, "B.CLN");
  EXPECT_EQ(Row(25), "B.CLN" + std::string(80 - 5 - 5 - 1, ' ') + "TITLE ");
}

// The hint needs a path of exactly two characters, so the fixture's 6100 shows none. Reserve mode
// inverts columns 3 to 7, the key name, and leaves the brackets at 2 and 8 plain.
TEST_F(StatusFixture, TopMenuHintOnlyWithOneCode) {
  ShowStatus(ui, "TITLE");
  EXPECT_EQ(Row(1), std::string(80, ' '));
  ui.menu_path = "61";
  ShowStatus(ui, "");
  EXPECT_EQ(Row(1).substr(0, 18), " [ Esc ]..Top Menu");
  EXPECT_EQ(ui.display.AttrAt(1, 4), 0x07);
  ui.rich_display = false;
  ui.reserve_mode = true;
  ShowStatus(ui, "");
  EXPECT_EQ(Row(1).substr(0, 18), " [ ESC ]..Top Menu");
  EXPECT_EQ(ui.display.AttrAt(1, 2), 0x07);
  EXPECT_EQ(ui.display.AttrAt(1, 4), 0x70);
  EXPECT_EQ(ui.display.AttrAt(1, 8), 0x07);
}

TEST_F(StatusFixture, StatusRowFollowsTheScreenSize) {
  console.SetSize(80, 50);
  DetectScreenSize(ui);
  EXPECT_EQ(ui.display.rows, 50);
  ShowStatus(ui, "TITLE");
  EXPECT_EQ(Row(50).substr(74), "TITLE ");
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

// MeasureScreen raises a smaller size to 80 x 25. Resizing also clears the memory, even when the
// screen grows, so the old text is gone.
TEST_F(StatusFixture, ScreenSizeIsAtLeastEightyByTwentyFive) {
  ui.display.PrintAt(1, 1, "old");
  console.SetSize(132, 43);
  DetectScreenSize(ui);
  EXPECT_EQ(ui.display.cols, 132);
  EXPECT_EQ(ui.display.rows, 43);
  EXPECT_EQ(Row(1), std::string(132, ' '));
  console.SetSize(40, 10);
  DetectScreenSize(ui);
  EXPECT_EQ(ui.display.cols, 80);
  EXPECT_EQ(ui.display.rows, 25);
}

TEST_F(StatusFixture, ProbeFollowsTheConsole) {
  console.SetRich(false);
  ProbeRichDisplay(ui);
  EXPECT_FALSE(ui.rich_display);
  console.SetRich(true);
  ProbeRichDisplay(ui);
  EXPECT_TRUE(ui.rich_display);
  EXPECT_EQ(ui.display.attr, 0x07);
}

// A count of 0 repeats the run of the previous call and ignores the row and column given. Each
// call swaps the colours of the run's first cell over the whole run: 0x07 to 0x70 and back.
TEST_F(StatusFixture, InvertCellsTogglesTheRememberedRun) {
  ui.display.SetPlainColour();
  ui.display.PrintAt(3, 5, "ABCDEF");
  ui.display.MoveTo(10, 10);
  InvertCells(ui, 3, 5, 4);
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(ui.display.AttrAt(3, c), 0x70) << c;
  EXPECT_EQ(ui.display.AttrAt(3, 9), 0x07);
  EXPECT_EQ(Row(3).substr(4, 6), "ABCDEF");
  EXPECT_EQ(ui.display.cursor.row, 10);
  EXPECT_EQ(ui.display.cursor.col, 10);
  EXPECT_EQ(ui.display.attr, 0x07);  // the first cell's colours before the swap
  InvertCells(ui, 0, 0, 0);
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(ui.display.AttrAt(3, c), 0x07) << c;
  InvertCells(ui, 0, 0, 0);
  EXPECT_EQ(ui.display.AttrAt(3, 8), 0x70);
}

// 0xF0 splits into foreground 0 and background 15; swapped, that is 0 * 16 + 15 = 0x0F, so the
// bright bit survives the round trip.
TEST_F(StatusFixture, InvertCellsTogglesBrightBackgrounds) {
  ui.display.SetColour(0, 15);
  ui.display.PrintAt(2, 1, "ERR");
  InvertCells(ui, 2, 1, 3);
  EXPECT_EQ(ui.display.AttrAt(2, 3), 0x0F);
  InvertCells(ui, 0, 0, 0);
  EXPECT_EQ(ui.display.AttrAt(2, 3), 0xF0);
}

// 0x1E is 30: 30 % 16 = 14 and 30 / 16 = 1. Going back to plain in between proves that the final
// 0x1E comes from the cell.
TEST_F(StatusFixture, CellColoursReadBackThePair) {
  ui.display.SetColour(14, 1);
  ui.display.PrintAt(5, 5, "x");
  EXPECT_EQ(CellColours(ui, 5, 5), std::make_pair(14, 1));
  ui.display.SetPlainColour();
  UseCellColours(ui, 5, 5);
  EXPECT_EQ(ui.display.attr, 0x1E);
}

}  // namespace
}  // namespace lmr
