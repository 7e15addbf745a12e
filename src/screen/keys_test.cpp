/*
 * Tests key translation and waiting against an in-memory console fed with scripted keys, and
 * ActiveCode, which needs no console.
 */
#include "screen/keys.h"

#include <gtest/gtest.h>

#include "screen/ui.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

// Only a to z are upper-cased, so the byte 0x82 passes unchanged. Line feed is not in the table
// and comes back as itself, unlike Enter.
TEST(KeyToken, TranslationTable) {
  struct Case {
    KeyCode key;
    std::string token;
  };
  const Case cases[] = {
      {KeyUp, "^U"},     {CtrlKey(5), "^U"}, {KeyDown, "^D"},     {CtrlKey(24), "^D"},
      {KeyRight, "^R"},  {CtrlKey(4), "^R"}, {KeyLeft, "^L"},     {CtrlKey(19), "^L"},
      {KeyEsc, "^Q"},    {KeyEnter, "^E"},   {"a", "A"},          {"z", "Z"},
      {"7", "7"},        {"\x82", "\x82"},   {KeyF1, ""},         {KeyF12, ""},
      {KeyCtrlLeft, ""}, {KeyPgDn, ""},      {KeyLineFeed, "\n"}, {CtrlKey(1), "\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyToken(c.key), c.token);
}

struct KeysFixture : ::testing::Test {
  KeysFixture() { ui.console = &console; }
  MemoryConsole console{80, 25};
  Ui ui;
};

TEST_F(KeysFixture, WaitKeyKeepsTypeAheadInOrderAndShowsTheScreenFirst) {
  console.PushTypeAhead("a");
  console.PushTypeAhead("b");
  console.PushKeys({"c"});
  ui.display.PrintAt(3, 4, "Q");
  EXPECT_EQ(WaitKey(ui), "a");
  EXPECT_EQ(console.presents(), 1);
  // Row 3, column 4, counted from 1, is index (3 - 1) * 80 + (4 - 1) = 163.
  EXPECT_EQ(console.Presented()[2 * 80 + 3].ch, 'Q');
  EXPECT_EQ(WaitKey(ui), "b");
  EXPECT_EQ(WaitKey(ui), "c");
  EXPECT_THROW(WaitKey(ui), KeysExhausted);
}

TEST_F(KeysFixture, ReadKeyToken) {
  console.PushKeys({"a", KeyF1, CtrlKey(5)});
  EXPECT_EQ(ReadKeyToken(ui), "A");
  // A key without a token still ends the wait, with an empty string.
  EXPECT_EQ(ReadKeyToken(ui), "");
  EXPECT_EQ(ReadKeyToken(ui), "^U");
}

// Of 610015 only the final 15 counts; an empty path is too short for a code and gives 0.
TEST(ActiveCode, LastTwoDigitsOfThePath) {
  Ui ui;
  ui.menu_path = "61";
  EXPECT_EQ(ActiveCode(ui), 61);
  ui.menu_path = "610015";
  EXPECT_EQ(ActiveCode(ui), 15);
  ui.menu_path = "";
  EXPECT_EQ(ActiveCode(ui), 0);
}

}  // namespace
}  // namespace lmr
