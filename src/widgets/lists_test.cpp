/*
 * Runs the pop-up list and the choice field with scripted keys and checks the returned key, the
 * chosen item and the cells drawn. The pop-up tests use a fixed place, so expected rows and
 * columns follow from row 5 and column 10. Two views of the screen matter: the display as it
 * stands after the return, and the console's copy from the last wait, which still has the
 * highlight. The choice field tests cover stepping, typed search and where the pop-up opens.
 */
#include <gtest/gtest.h>

#include "widgets/widget_test_screen.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

// Opens the list with its corner at (5, 10), so the first item is on row 6 from column 11. Colours
// 7 on 1 make the attribute 0x17.
struct PopupListTest : WidgetScreen {
  KeyCode Open(std::string& item, std::string_view list, int rows, std::vector<std::string> keys,
               std::string_view title = "") {
    console.PushKeys(keys);
    ui.display.MoveTo(5, 10);
    return PopupList(ui, item, title, list, rows, 7, 1);
  }
  // The cells as last shown, while the list waited for its last key.
  uint8_t ShownAttr(int row, int col) const {
    // Cells lie row after row, 80 to a row, counted from 0: (8, 11) is cell 7 * 80 + 10 = 570.
    return console.Presented()[(row - 1) * 80 + col - 1].attr;
  }
};

TEST_F(PopupListTest, ShortListIsFollowedByBlankLinesAndStopsAtItsEnds) {
  std::string item = "TWO ";
  // The first KeyDown reaches SIX and the second has nowhere to go.
  EXPECT_EQ(Open(item, "ONE TWO SIX ", 10, {KeyDown, KeyDown, KeyEnter}), KeyEnter);
  EXPECT_EQ(item, "SIX ");
  EXPECT_EQ(Text(5, 10, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Text(6, 11, 4), "ONE ");
  EXPECT_EQ(Text(8, 11, 4), "SIX ");
  // Three items in ten rows leave rows 9 to 15 blank between the edges.
  for (int row = 9; row <= 15; ++row) EXPECT_EQ(Text(row, 10, 6), "\xB3    \xB3") << row;
  EXPECT_EQ(Text(16, 10, 1), "\xC0");
  EXPECT_EQ(ShownAttr(8, 11), 0x17 >> 4 | (0x17 & 15) << 4);  // highlighted while open
  EXPECT_EQ(ui.display.AttrAt(8, 11), 0x17);                  // swapped back on return
  EXPECT_EQ(ui.display.cursor.row, 5);
  EXPECT_EQ(ui.display.cursor.col, 10);

  item = "ONE ";
  EXPECT_EQ(Open(item, "ONE TWO SIX ", 10, {KeyUp, CtrlKey(5), KeyEnter}), KeyEnter);
  EXPECT_EQ(item, "ONE ");
}

TEST_F(PopupListTest, EscKeepsTheHighlightedItemInTheResult) {
  // The small letters do not matter to the outcome: an item that is not found starts at the first
  // entry as well.
  std::string item = "one ";
  // KeySpace moves down like KeyDown, and KeyF1 does nothing.
  EXPECT_EQ(Open(item, "ONE TWO SIX ", 3, {KeySpace, KeyF1, KeyEsc}), KeyEsc);
  EXPECT_EQ(item, "TWO ");
}

TEST_F(PopupListTest, LongListScrollsUnderTheHighlight) {
  std::string item = "A";
  // Four steps reach E. The box starts to move at the third, with first going to 2 and then 3,
  // which shows CDE.
  Open(item, "ABCDEFGH", 3, {KeyDown, KeyDown, KeyDown, CtrlKey(24), KeyEnter});
  EXPECT_EQ(item, "E");
  EXPECT_EQ(Text(6, 11, 1) + Text(7, 11, 1) + Text(8, 11, 1), "CDE");
  EXPECT_EQ(ShownAttr(8, 11), 0x71);
  // Opened again on E, the list starts with E on top, so each step up moves the box along: D, C,
  // then B.
  Open(item, "ABCDEFGH", 3, {KeyBackspace, KeyUp, KeyUp, KeyEnter});
  EXPECT_EQ(item, "B");
  EXPECT_EQ(Text(6, 11, 1) + Text(7, 11, 1) + Text(8, 11, 1), "BCD");
}

TEST_F(PopupListTest, PageKeysAndTheEnds) {
  struct Case {
    std::vector<std::string> keys;
    std::string item;
    std::string shown;
  };
  // Three pages down go to items 4, 7 and 8 while the top goes to 4, 6 and 6, hence FGH. From the
  // end, a page up takes the highlight from 8 to 5 and the top from 6 to 3, hence CDE.
  const Case cases[] = {
      {{KeyPgDn, KeyEnter}, "D", "DEF"},
      {{KeyPgDn, KeyPgDn, KeyPgDn, KeyEnter}, "H", "FGH"},
      {{KeyEnd, KeyPgUp, KeyEnter}, "E", "CDE"},
      {{KeyEnd, KeyHome, KeyEnter}, "A", "ABC"},
      {{KeyDown, KeyPgUp, KeyEnter}, "A", "ABC"},
  };
  for (const Case& c : cases) {
    std::string item = "A";
    Open(item, "ABCDEFGH", 3, c.keys);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(Text(6, 11, 1) + Text(7, 11, 1) + Text(8, 11, 1), c.shown) << c.item;
  }
}

// Signs on the right edge say that items lie above or below the box.
TEST_F(PopupListTest, AListThatScrollsShowsItOnItsEdge) {
  // The item carries over from one call to the next, so the lists open on A, A, D and H in turn.
  std::string item = "A";
  Open(item, "ABCDEFGH", 3, {KeyEnter});
  EXPECT_EQ(Text(6, 12, 1) + Text(8, 12, 1), "\xB3\x1F");
  Open(item, "ABCDEFGH", 3, {KeyPgDn, KeyEnter});
  EXPECT_EQ(Text(6, 12, 1) + Text(8, 12, 1), "\x1E\x1F");
  Open(item, "ABCDEFGH", 3, {KeyEnd, KeyEnter});
  EXPECT_EQ(Text(6, 12, 1) + Text(8, 12, 1), "\x1E\xB3");
  ui.rich_display = false;
  // Opened on H the top is 6; a page up makes it 3, with items left on both sides.
  Open(item, "ABCDEFGH", 3, {KeyPgUp, KeyEnter});
  EXPECT_EQ(Text(6, 12, 1) + Text(8, 12, 1), "^v");
}

TEST_F(PopupListTest, LastItemsShowFromWhereTheyFill) {
  std::string item = "H";
  // H is the last of eight, so the top is held at 6 and no line stays empty.
  Open(item, "ABCDEFGH", 3, {KeyEnter});
  EXPECT_EQ(Text(6, 11, 1) + Text(7, 11, 1) + Text(8, 11, 1), "FGH");
}

TEST_F(PopupListTest, TitleIsCutToTheWidth) {
  std::string item = "ITEM1";
  Open(item, "ITEM1ITEM2", 2, {KeyEnter}, "Choices");
  // Two of the five columns go to the brackets, which leaves three letters.
  EXPECT_EQ(Text(5, 10, 7), "\xDA[Cho]\xBF");
}

// Puts the field at the given cell and hands it one key; the scripted keys are for the pop-up or
// the typed search which that key may open.
struct ChoiceFieldTest : WidgetScreen {
  KeyCode Choose(std::string_view list, std::string& item, KeyCode key,
                 std::vector<std::string> keys = {}, int row = 5, int col = 10) {
    console.PushKeys(keys);
    ui.display.MoveTo(row, col);
    return ChoiceField(ui, list, item, key);
  }
};

TEST_F(ChoiceFieldTest, SpaceAndBackspaceStepOverPlaceholdersAndWrap) {
  // Without the placeholder the items start at 1, 9 and 17. Space goes from 9 to 17 and wraps to
  // 1; Backspace goes the other way.
  const std::string list = "OFF     ON      ********ON & #32";
  std::string item = "ON      ";
  EXPECT_EQ(Choose(list, item, KeySpace), KeySpace);
  EXPECT_EQ(item, "ON & #32");
  Choose(list, item, KeySpace);
  EXPECT_EQ(item, "OFF     ");
  Choose(list, item, KeyBackspace);
  EXPECT_EQ(item, "ON & #32");
  Choose(list, item, KeyBackspace);
  EXPECT_EQ(item, "ON      ");
  item = "??      ";  // not in the list
  Choose(list, item, KeyBackspace);
  EXPECT_EQ(item, "OFF     ");
  EXPECT_EQ(ui.display.cursor.row, 5);
  EXPECT_EQ(ui.display.cursor.col, 10);
}

TEST_F(ChoiceFieldTest, OneCharacterItemJumpsToTheTypedLetter) {
  std::string item = "A";
  // The search ignores case and takes the first match, so B is found before the small b.
  Choose("ABCb", item, "b");
  EXPECT_EQ(item, "B");
  EXPECT_EQ(Choose("ABC", item, KeyEnter), KeyEnter);  // no pop-up for one character
  EXPECT_EQ(item, "B");
  // Without a pop-up no redraw is asked for.
  EXPECT_EQ(ui.redraw_level, 0);
  Choose("ABC", item, "z");
  EXPECT_EQ(item, "B");
}

TEST_F(ChoiceFieldTest, TypedSearch) {
  const std::string list = "OFF ON  LOW HIGH";
  struct Case {
    KeyCode first;
    std::vector<std::string> keys;
    KeyCode result;
    std::string item;
    std::string unlisted;  // a typed name that is no item
  };
  // The first key opens the search and is already part of the name, so h followed by i, g, h
  // spells the whole item. In the third case Tab is swallowed and the typing goes on.
  const Case cases[] = {
      {"h", {"i", "g", "h", KeyEnter}, KeyEnter, "HIGH", ""},
      {"h", {"i", KeyEnter}, KeyEnter, "OFF ", "hi"},  // the whole item must match
      {"l", {KeyTab, "o", "w", KeyEnter}, KeyEnter, "LOW ", ""},
      {"o", {"z", KeyEnter}, KeyEnter, "OFF ", "oz"},
      {"h", {"i", KeyEsc}, KeyEsc, "OFF ", ""},  // given up: nothing to refuse
  };
  for (const Case& c : cases) {
    std::string item = "OFF ";
    std::string unlisted;
    console.PushKeys(c.keys);
    ui.display.MoveTo(5, 10);
    EXPECT_EQ(ChoiceField(ui, list, item, c.first, &unlisted), c.result) << c.first;
    EXPECT_EQ(item, c.item) << c.first;
    EXPECT_EQ(unlisted, c.unlisted) << c.first;
    // The search must have read the script to its end, with no key left for the next case.
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
  std::string item = "OFF ";
  // No item holds a Q, so no search starts and the key comes straight back.
  EXPECT_EQ(Choose(list, item, "q"), "q");  // in no item: the item stays
  EXPECT_EQ(item, "OFF ");
  std::string unlisted;
  EXPECT_EQ(ChoiceField(ui, list, item, "q", &unlisted), "q");
  EXPECT_EQ(unlisted, "q");
  unlisted.clear();
  EXPECT_EQ(ChoiceField(ui, list, item, KeyTab, &unlisted), KeyTab);  // not typed: no name
  EXPECT_EQ(unlisted, "");
}

TEST_F(ChoiceFieldTest, EnterOpensTheListBelowAndRightWithoutPlaceholders) {
  std::string item = "OFF     ";
  // The placeholder is gone from the pop-up, so one step down leads from OFF to ON.
  EXPECT_EQ(Choose("OFF     ********ON      ", item, KeyEnter, {KeyDown, KeyEnter}), KeyEnter);
  EXPECT_EQ(item, "ON      ");
  EXPECT_EQ(ui.redraw_level, 2);
  // The field is 8 wide at column 10, so the box starts at 10 + 8 = 18, one row below the field.
  EXPECT_EQ(Text(6, 18, 10), "\xDA" + std::string(8, '\xC4') + "\xBF");
  EXPECT_EQ(Text(7, 19, 8), "OFF     ");
  EXPECT_EQ(Text(8, 19, 8), "ON      ");
  EXPECT_EQ(Text(9, 18, 1), "\xC0");
  EXPECT_EQ(ui.display.cursor.row, 5);
  EXPECT_EQ(ui.display.cursor.col, 10);
}

TEST_F(ChoiceFieldTest, PopupPlacement) {
  const std::string ten = "0123456789";
  struct Case {
    const char* name;
    std::string list;
    int row, col, view_row, view_height;
    int top, left, bottom;
  };
  // In the fourth case 10 rows fit neither below row 14 nor above it within the view. The box goes
  // below from row 15 and keeps min(10 + 12, screen rows - 1) - 15 - 1 = 6 rows, so it ends on 22.
  // In the last, the box fills the view from row 12 to the row above the field.
  const Case cases[] = {
      {"below", "ABCD", 5, 10, 1, 23, 6, 12, 11},
      {"above", "ABCD", 22, 10, 1, 23, 16, 12, 21},
      {"left", "ABCD", 5, 75, 1, 23, 6, 70, 11},
      {"below, cut to the view", ten + "AB", 14, 10, 10, 12, 15, 12, 22},
      {"above, in the view", ten, 22, 10, 10, 14, 10, 12, 21},
      {"above, cut to the view", ten, 23, 10, 12, 12, 12, 12, 22},
  };
  for (const Case& c : cases) {
    // A frame left by the case before could otherwise satisfy the checks.
    ui.display.ClearAll();
    ui.view_row = c.view_row;
    ui.view_height = c.view_height;
    std::string item = c.list.substr(0, 1) + " ";
    std::string list;
    // Each letter becomes an item two wide, since a field of width 1 opens no pop-up.
    for (char ch : c.list) list += std::string(1, ch) + " ";
    Choose(list, item, KeyEnter, {KeyEsc}, c.row, c.col);
    EXPECT_EQ(Text(c.top, c.left, 1), "\xDA") << c.name;
    EXPECT_EQ(Text(c.bottom, c.left, 1), "\xC0") << c.name;
    // A blank under the corner shows that the box ends there.
    EXPECT_EQ(Text(c.bottom + 1, c.left, 1), " ") << c.name;
  }
}

}  // namespace
}  // namespace lmr
