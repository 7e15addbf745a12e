/*
 * Drives LineInput with scripted keys and checks the key it returns, the edited text, the cursor
 * and the cells on the screen. The fixture holds cursor and scroll, which LineInput changes by
 * reference, so consecutive edits in one test continue from each other unless the test resets
 * them. A script has to end with a key that ends the edit.
 */
#include <gtest/gtest.h>

#include "widgets/widget_test_screen.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct LineInputTest : WidgetScreen {
  // Runs LineInput at (3, 10) with the scripted keys.
  KeyCode Edit(std::string& text, int max_length, int width, std::vector<std::string> keys,
               KeyCode first = "", std::string_view allowed = kLetters) {
    console.PushKeys(keys);
    ui.display.MoveTo(3, 10);
    return LineInput(ui, text, max_length, width, cursor, scroll, first, allowed);
  }
  int cursor = 1;
  int scroll = 1;
};

// KeyUp is no editing key and the digit is not in the allowed letters, so both come back before
// the text is padded or anything is shown.
TEST_F(LineInputTest, KeyThatCannotStartAnEditReturnsAtOnce) {
  std::string text = "ABC";
  EXPECT_EQ(Edit(text, 5, 5, {}, KeyUp), KeyUp);
  EXPECT_EQ(Edit(text, 5, 5, {}, "1"), "1");
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(Text(3, 10, 5), "     ");
  EXPECT_EQ(console.presents(), 0);
}

TEST_F(LineInputTest, LowerCaseFirstKeyIsTypedAsGiven) {
  std::string text = "XYZ";
  // The allowed set holds capitals alone; the small letter matches through its upper-case form but
  // goes in unchanged.
  EXPECT_EQ(Edit(text, 5, 5, {KeyEnter}, "a"), KeyEnter);
  EXPECT_EQ(text, "aXYZ ");
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(Text(3, 10, 5), "aXYZ ");
  EXPECT_EQ(ui.display.cursor.row, 3);
  EXPECT_EQ(ui.display.cursor.col, 10);
  EXPECT_FALSE(ui.display.cursor.visible);
}

TEST_F(LineInputTest, TextIsCutOrPaddedToTheMaximum) {
  std::string text = "ABCDEFGH";
  // The cut to five characters stays in text even though the edit is abandoned.
  Edit(text, 5, 5, {KeyEsc});
  EXPECT_EQ(text, "ABCDE");
  text = "AB";
  EXPECT_EQ(Edit(text, 5, 5, {KeyTab}), KeyTab);
  EXPECT_EQ(text, "AB   ");
}

TEST_F(LineInputTest, EditingKeys) {
  struct Case {
    const char* name;
    int start;
    std::vector<std::string> keys;
    std::string text;
    int cursor;
  };
  // In the overtype case x and y replace B and C, giving AxyDE with the cursor at 4. The second
  // KeyIns returns to inserting, so z pushes D along and E out: AxyzD, cursor 5.
  const Case cases[] = {
      {"insert pushes the last out", 1, {"x"}, "xABCD", 2},
      {"typing past the end is ignored", 6, {"x"}, "ABCDE", 6},
      {"right stops after the end", 4, {KeyRight, CtrlKey(4), KeyRight, "x"}, "ABCDE", 6},
      {"left stops at 1", 2, {KeyLeft, CtrlKey(19), "x"}, "xABCD", 2},
      {"backspace at 1", 1, {KeyBackspace}, "ABCDE", 1},
      {"backspace", 3, {KeyBackspace}, "ACDE ", 2},
      {"delete at the last", 5, {KeyDel}, "ABCD ", 5},
      {"delete after the end", 6, {KeyDel}, "ABCDE", 6},
      {"home", 4, {KeyHome, "x"}, "xABCD", 2},
      {"other keys are ignored", 2, {KeyUp, KeyPgDn, KeyF1, "1", "x"}, "AxBCD", 3},
      {"overtype", 2, {KeyIns, "x", "y", KeyIns, "z"}, "AxyzD", 5},
  };
  for (const Case& c : cases) {
    std::string text = "ABCDE";
    // The case before left its own values in these three.
    cursor = c.start;
    scroll = 1;
    ui.overtype_mode = false;
    std::vector<std::string> keys = c.keys;
    keys.push_back(KeyEnter);
    EXPECT_EQ(Edit(text, 5, 5, keys), KeyEnter) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(cursor, c.cursor) << c.name;
  }
}

TEST_F(LineInputTest, InsertTogglesOvertypeAndTheCursorShape) {
  std::string text;
  console.PushKeys({KeyIns, KeyEsc});
  ui.display.MoveTo(3, 10);
  LineInput(ui, text, 5, 5, cursor, scroll, "", kLetters);
  // The mode is still on after Esc, because it belongs to the Ui and not to one edit.
  EXPECT_TRUE(ui.overtype_mode);
  ShowInputCursor(ui);
  EXPECT_TRUE(ui.display.cursor.visible);
  EXPECT_TRUE(ui.display.cursor.block);
  ui.overtype_mode = false;
  ShowInputCursor(ui);
  EXPECT_FALSE(ui.display.cursor.block);
}

TEST_F(LineInputTest, NarrowFieldScrollsWithTheCursor) {
  std::string text;
  Edit(text, 10, 4, {"a", "b", "c", "d", "e", "f", KeyEnter});
  EXPECT_EQ(text, "abcdef    ");
  // The window is 4 wide, so it starts to move when d puts the cursor at 5: scroll becomes 2, then
  // 3 after e and 4 after f, with the cursor at 7.
  EXPECT_EQ(scroll, 4);
  EXPECT_EQ(Text(3, 10, 5), "def  ");
  // This edit starts with cursor 7 and scroll 4, and Home sets both to 1.
  Edit(text, 10, 4, {KeyHome, KeyEnter});
  EXPECT_EQ(Text(3, 10, 4), "abcd");
  // The window never scrolls past the end of the text.
  cursor = 10;
  scroll = 7;
  Edit(text, 10, 4, {KeyRight, KeyRight, KeyEnter});
  EXPECT_EQ(cursor, 11);
  EXPECT_EQ(scroll, 7);
}

}  // namespace
}  // namespace lmr
