/*
 * Runs EditScreen on an in-memory console with a hand-built screen of 30 records, then checks
 * where the view stands, which cells are inverted and what was printed. SetUp writes the same
 * values to the image and the page, and Run feeds keys until one leaves the screen. The view, page
 * and menu path carry over from one Run to the next within a test, so later steps start where
 * earlier ones stopped.
 */
#include "editor/edit_screen.h"

#include <gtest/gtest.h>

#include "image/conversions.h"
#include "screen/keys.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

// A 30-record screen of three text fields (kind 65); the third lies beyond
// the 40-column view, so moving to it scrolls.
struct EditScreenFixture : ::testing::Test {
  MemoryConsole console{80, 25};
  Ui ui;
  Definition def;
  CloneImage image;
  PageLines page;
  Screen* screen = nullptr;
  ScreenView view;

  void SetUp() override {
    ui.console = &console;
    ui.menu_path = "61";
    def.radio_type = '@';
    def.field_table.fields[65] = {0x100, 4, 0, 0, 0};
    def.sheet_lines[1] = "Ch    First   Second";
    def.sheet_lines[2] = "--";
    def.sheet_lines[3] = std::string(60, '.');
    def.sheet_lines[4] = "end";
    Screen& s = def.screens[1];
    ScreenHeader& h = s.header;
    h.top_line = 1;
    h.left_column = 1;
    h.header_lines = 2;
    h.fixed_width = 6;
    h.line_count = 30;
    h.field_count = 3;
    h.current_line = 3;
    h.current_field = 1;
    h.heading_lines = {1, 2, 0, 0};
    h.footer_line = 4;
    h.body_line = 3;
    h.view_column = 1;
    h.view_row = 1;
    h.view_width = 40;
    h.view_height = 10;
    for (int r = 0; r < 30; ++r) s.lines.push_back(PadLeft(2, std::to_string(r + 1)));
    // The first number is the field's column and the last its kind; the third and fourth are the
    // scroll limits to its left and right.
    s.fields = {{7, 4, 6, 11, 65}, {20, 4, 19, 24, 65}, {50, 4, 49, 54, 65}};
    screen = &s;
    // The page as the sheet maker builds it: labels and values in place.
    page.assign(34, "");
    page[1] = def.sheet_lines[1];
    page[2] = def.sheet_lines[2];
    for (int r = 0; r < 30; ++r) {
      std::string value = "AB" + PadLeft(2, std::to_string(r));
      // Records lie 16 bytes apart, and all three fields read the same four: record 0 holds "AB
      // 0", record 29 "AB29".
      WriteBytes(image, 0x100 + 16 * r, value);
      std::string line = def.sheet_lines[3];
      line.replace(0, 2, s.lines[r]);
      for (const ScreenField& f : s.fields) line.replace(f.column - 1, 4, value);
      page[3 + r] = line;
    }
    page[33] = def.sheet_lines[4];
    view = InitialView(s);
  }

  // The last key must be one that leaves the screen, or the loop goes on waiting for input.
  KeyCode Run(const std::vector<KeyCode>& keys) {
    console.PushKeys(keys);
    EditContext ctx{ui, image, def};
    Editor editor;
    editor.page = page;
    // Marking the page as built for code 61 makes EditScreen use the prepared page instead of
    // building one from the definition.
    editor.page_code = 61;
    editor.page_bytes = image.bytes;
    editor.views[1] = view;
    std::string file = "RADIO.CLN";
    const KeyCode key = EditScreen(ctx, editor, file);
    view = editor.views[1];
    page = editor.page;
    return key;
  }
  const ScreenView& h() const { return view; }
};

TEST_F(EditScreenFixture, MovementStopsAtTheEdgesWithoutScrolling) {
  EXPECT_EQ(Run({KeyUp, KeyLeft, KeyF1}), KeyF1);
  EXPECT_EQ(h().current_line, 3);
  EXPECT_EQ(h().current_field, 1);
  EXPECT_EQ(h().top_line, 1);
  EXPECT_EQ(h().left_column, 1);
  // More presses than the 29 needed, so the clamp is what stops the line at 2 + 30 = 32.
  std::vector<KeyCode> keys(40, KeyDown);
  keys.push_back(KeyF1);
  Run(keys);
  EXPECT_EQ(h().current_line, 32);  // the last record
  std::vector<KeyCode> right(5, KeyRight);
  right.push_back(KeyF1);
  Run(right);
  EXPECT_EQ(h().current_field, 3);
}

TEST_F(EditScreenFixture, ScrollsDownByTheOvershootAndBack) {
  // Rows: headings 1-2, body rows 3-10 (bottom limit ViewRow + ViewHeight - 1).
  std::vector<KeyCode> keys(8, KeyDown);
  keys.push_back(KeyF1);
  Run(keys);
  EXPECT_EQ(h().current_line, 11);
  EXPECT_EQ(h().top_line, 2);
  keys.assign(8, KeyUp);
  keys.push_back(KeyF1);
  Run(keys);
  EXPECT_EQ(h().current_line, 3);
  EXPECT_EQ(h().top_line, 1);
}

TEST_F(EditScreenFixture, ScrollsRightByTheOvershootAndLeftToTheFixedPart) {
  Run({KeyRight, KeyRight, KeyF1});
  // ScrollRight 54 against the right limit 41: 13 columns.
  EXPECT_EQ(h().left_column, 14);
  // Page column 50 appears at display column 37, where the value's first letter stands.
  EXPECT_EQ(ui.display.CharAt(3, 50 - 14 + 1), 'A');  // field 3 now in view
  Run({KeyLeft, KeyLeft, KeyF1});
  // ScrollLeft 6 lands on the last fixed column.
  EXPECT_EQ(h().left_column, 1);
}

// An unused extended key leaves the menu path alone, so the second run still starts from "61".
// Ins, Del and Shift-Tab are passed over there, and Esc is what ends it.
TEST_F(EditScreenFixture, ExitKeys) {
  EXPECT_EQ(Run({KeyF12}), KeyF12);
  EXPECT_EQ(ui.menu_path, "61");
  EXPECT_EQ(Run({KeyIns, KeyDel, KeyShiftTab, KeyEsc}), KeyEsc);
  EXPECT_EQ(ui.menu_path, "6100");
  EXPECT_EQ(h().current_line, 3);
  EXPECT_EQ(h().current_field, 1);
}

// PgUp and PgDn move a view of records (8 here) and scroll with them; Home
// and End go to the first and the last record.
TEST_F(EditScreenFixture, PageKeysAndTheEnds) {
  Run({KeyPgDn, KeyF1});
  EXPECT_EQ(h().current_line, 11);
  EXPECT_EQ(h().top_line, 2);
  Run({KeyEnd, KeyF1});
  EXPECT_EQ(h().current_line, 32);
  EXPECT_EQ(h().top_line, 23);
  Run({KeyPgDn, KeyPgUp, KeyF1});
  EXPECT_EQ(h().current_line, 24);
  Run({KeyHome, KeyF1});
  EXPECT_EQ(h().current_line, 3);
  EXPECT_EQ(h().top_line, 1);
  Run({KeyPgUp, KeyF1});
  EXPECT_EQ(h().current_line, 3);
  EXPECT_EQ(h().current_field, 1);
}

// Scrolling repaints row 1, where the hint stands, so the hint has to be printed again after the
// page.
TEST_F(EditScreenFixture, TheTopMenuHintStaysAfterScrollingSideways) {
  Run({KeyRight, KeyRight, KeyF1});
  ASSERT_EQ(h().left_column, 14);
  std::string top;
  for (int c = 2; c <= 18; ++c) top += static_cast<char>(ui.display.CharAt(1, c));
  EXPECT_EQ(top, "[ Esc ]..Top Menu");
}

TEST_F(EditScreenFixture, HighlightFollowsTheCurrentField) {
  Run({KeyRight, KeyF1});
  EXPECT_EQ(ui.display.AttrAt(3, 7), 0x07);  // the old field is plain again
  // Field 2 is four columns wide from column 20, so 20 to 23 are inverted and 24 is plain.
  EXPECT_EQ(ui.display.AttrAt(3, 20), 0x70);
  EXPECT_EQ(ui.display.AttrAt(3, 23), 0x70);
  EXPECT_EQ(ui.display.AttrAt(3, 24), 0x07);
}

TEST_F(EditScreenFixture, RowMarkerOnTheChannelScreen) {
  Run({KeyDown, KeyF1});
  EXPECT_EQ(ui.display.AttrAt(4, 3), 0x70);  // ViewColumn + 2
  EXPECT_EQ(ui.display.AttrAt(4, 4), 0x70);
  EXPECT_EQ(ui.display.AttrAt(3, 3), 0x07);  // removed from the old line
}

// F1 leaves the screen at once, yet the name appears, because the status line is written before
// the key is acted on.
TEST_F(EditScreenFixture, FirstKeyShowsTheFileName) {
  ui.status_title = "LMR-24";
  Run({KeyF1});
  std::string bottom;
  for (int c = 1; c <= 9; ++c) bottom += static_cast<char>(ui.display.CharAt(25, c));
  EXPECT_EQ(bottom, "RADIO.CLN");
}

}  // namespace
}  // namespace lmr
