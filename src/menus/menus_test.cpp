/*
 * Drives the menu functions with small hand-written key maps instead of a full definition. The
 * fixture holds a four-item menu, an in-memory console and the script state, and RunKey feeds one
 * key and steps until its script has run out. Selection, path and queue carry over between RunKey
 * calls, so several tests set them again midway. The drawing tests read characters and attributes
 * back from the display.
 */
#include "menus/menus.h"

#include <gtest/gtest.h>

#include "screen/keys.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

struct MenuFixture : ::testing::Test {
  MemoryConsole console{80, 25};
  Ui ui;
  Menu menu;
  int selection = 1;
  std::string queue;

  void SetUp() override {
    ui.console = &console;
    menu.row = 2;
    menu.column = 10;
    menu.title = "Radio   ";
    menu.item_count = 4;
    menu.width = 16;
    menu.height = 5;
    for (int i = 0; i < 4; ++i) {
      menu.items.push_back(
          {"Item " + std::to_string(i + 1) + "       ", 0, 13, static_cast<int16_t>(i + 1), 2});
    }
  }

  // Runs steps until the script is done, as the main loop does.
  void RunKey(const KeyCode& key, const std::string& map) {
    // The key is pushed first because the first step reads it; with the queue empty and no key
    // waiting, there would be nothing to run.
    console.PushKeys({key});
    while (!MenuStep(ui, queue, selection, map)) {
    }
  }
};

TEST_F(MenuFixture, WrapBindingsStepAndWrap) {
  // Up from 1 makes 0, below the limit 1, so it wraps to 4; Down from 4 makes 5, above the limit
  // 4, so it wraps to 1.
  const std::string map = ".^U:b0104.^D:n0401.";
  RunKey(KeyUp, map);
  EXPECT_EQ(selection, 4);
  RunKey(KeyDown, map);
  EXPECT_EQ(selection, 1);
  RunKey(KeyDown, map);
  RunKey(KeyDown, map);
  EXPECT_EQ(selection, 3);
  RunKey(CtrlKey(5), map);  // Ctrl-E doubles Up
  EXPECT_EQ(selection, 2);
}

TEST_F(MenuFixture, SelectionFormOpensTheChosenLevel) {
  selection = 3;
  ui.menu_path = "6100";
  // Selection 3 before the "0" gives level 30; the second map has nothing after p, so the same
  // selection is padded to 03.
  RunKey(KeyEnter, ".^E:cp0.");
  EXPECT_EQ(ui.menu_path, "610030");
  selection = 3;
  ui.menu_path = "61";
  RunKey(KeyEnter, ".^E:cp.");
  EXPECT_EQ(ui.menu_path, "6103");
}

TEST_F(MenuFixture, ReturnClosesALevelAndNeverEmptiesThePath) {
  ui.menu_path = "6100";
  RunKey(KeyEsc, ".^Q:r.");
  EXPECT_EQ(ui.menu_path, "61");
  // A path of a single level would become empty when closed, so the top menu's code takes its
  // place.
  ui.menu_path = "00";
  RunKey(KeyEsc, ".^Q:r.");
  EXPECT_EQ(ui.menu_path, "61");
}

TEST_F(MenuFixture, HotKeyRunsItsSelectionAndThenTheEnterBinding) {
  ui.menu_path = "61";
  // The key expands to ":m02:^E:". The selection is already 2 when ^E is looked up, so its p
  // becomes 02 and the path gains that level.
  RunKey("a", ".A:m02:^E.^E:cp.");
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(ui.menu_path, "6102");
}

TEST_F(MenuFixture, JumpReplacesThePath) {
  ui.menu_path = "610020";
  RunKey(KeyEnter, ".^E:j63.");
  EXPECT_EQ(ui.menu_path, "63");
}

TEST_F(MenuFixture, UnboundKeyChangesNothingAndTheNextKeyIsRead) {
  ui.menu_path = "6100";
  ui.error_code = 53;
  // A key without a binding expands to nothing, which leaves the queue empty and ends the run
  // after one step.
  RunKey(KeyF1, ".^U:b0104.");
  EXPECT_EQ(ui.menu_path, "6100");
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(ui.error_code, 0);  // a menu step clears the shown error
  EXPECT_TRUE(queue.empty());
}

TEST(ExpandKeyToken, SelectionWithOneCharacterAfterP) {
  const int selection = 2;
  EXPECT_EQ(ExpandKeyToken("^E:", selection, ".^E:cp0."), ":c200:");
  EXPECT_EQ(ExpandKeyToken("^E:", selection, ".^E:cp."), ":c02:");
  EXPECT_EQ(ExpandKeyToken("X:", selection, ".^E:cp."), "");
  // The result stops at the "." that closes the binding, and ^E is left as a token for a later
  // step to expand.
  EXPECT_EQ(ExpandKeyToken("A:", selection, ".A:m02:^E.^E:cp."), ":m02:^E:");
}

TEST_F(MenuFixture, DrawMenuHighlightsSelectionAndHotKeys) {
  ui.rich_display = true;
  selection = 2;
  menu.items[2].hotkey_offset = -1;
  DrawMenu(ui, menu, selection);
  const Display& d = ui.display;
  EXPECT_EQ(d.CharAt(2, 11), 'R');   // title on the frame's top edge
  EXPECT_EQ(d.AttrAt(3, 12), 0x0F);  // item 1 hot key: 15 on 0
  EXPECT_EQ(d.AttrAt(3, 13), 0x07);
  // Attributes hold the background in the high nibble: 15 on 7 is 0x7F, and the rest of the
  // selected label, 0 on 7, is 0x70.
  EXPECT_EQ(d.AttrAt(4, 12), 0x7F);  // selected item hot key: 15 on 7
  EXPECT_EQ(d.AttrAt(4, 13), 0x70);
  EXPECT_EQ(d.AttrAt(5, 12), 0x07);  // no hot key
}

TEST_F(MenuFixture, BlankTitlePaintsNothing) {
  menu.title = "        ";
  // The mark stands where a title would start, so it would be overwritten if blanks were printed.
  ui.display.PrintAt(2, 11, "#");
  DrawMenu(ui, menu, selection);
  EXPECT_EQ(ui.display.CharAt(2, 11), '#');
}

}  // namespace
}  // namespace lmr
