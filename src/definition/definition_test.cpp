/*
 * Checks the parse of a complete definition text and the changes made to its result afterwards.
 * Fixture builds a text in which many values encode their own position, and ExpectReadsFixture
 * looks for those values in the parsed Definition. Other tests alter the fixture or replace a
 * piece of its text, then parse it and compare the result or the fault message. The
 * ApplyAdjustments tests parse first, because that function changes the Definition in place.
 */
#include "definition/definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lmr {
namespace {

// A minimal complete definition text: 1-item menus and 1-line screens,
// except screen 5 (3 lines, 2 fields) and screen 6 (2 lines, 3 fields).
struct Fixture {
  std::string eol = "\r\n";
  // The empty line that closes the banner is itself part of the expected result, so a changed
  // banner must keep "" as its last entry.
  std::vector<std::string> banner = {"Banner one", ""};
  int menu3_items = 1;
  std::string menu3_key_map = ".^Q:r.";

  // Screen 5 has 3 lines and 2 fields, screen 6 the reverse, so a mix-up of rows and columns in
  // their grids would show.
  static int Lines(int s) { return s == 5 ? 3 : s == 6 ? 2 : 1; }
  static int Fields(int s) { return s == 5 ? 2 : s == 6 ? 3 : 1; }

  // Items carry no tags and are known only by their order, so a record left out or moved here
  // would shift the meaning of all that follow.
  std::string Text() const {
    std::vector<std::string> lines = {"7A01,V1.0,A", "Status Title"};
    lines.insert(lines.end(), banner.begin(), banner.end());
    for (int m = 1; m <= 7; ++m) {
      const int items = m == 3 ? menu3_items : 1;
      const std::string ms = std::to_string(m);
      // For menu 3 with 6 items this gives 5,3,"Menu 3",6,14,7,1,3: the height is one more than
      // the item count, and the last number is the menu's key map.
      lines.push_back("5," + ms + ",\"Menu " + ms + "\"," + std::to_string(items) + ",14," +
                      std::to_string(items + 1) + ",1," + ms);
      for (int i = 1; i <= items; ++i) {
        lines.push_back("\"Item " + ms + "." + std::to_string(i) + "\",0,13," + std::to_string(i) +
                        ",1");
      }
    }
    for (int s = 1; s <= 6; ++s) {
      const std::string ss = std::to_string(s);
      lines.push_back(ss + ",0,1,1,2,10," + std::to_string(Lines(s)) + "," +
                      std::to_string(Fields(s)) + ",1,1,1");
      lines.push_back("1,2,3,4,5,6,1,3,78,20");
      for (int k = 1; k <= Lines(s); ++k)
        lines.push_back("\"Line " + ss + "." + std::to_string(k) + "\"");
      for (int k = 1; k <= Fields(s); ++k) {
        lines.push_back(std::to_string(k * 10) + ",8,0,0," + std::to_string(s * 10 + k));
      }
      lines.push_back("1,40,41,40");
    }
    // One row for each field and one column for each line, with blanks between the numbers. Row 2,
    // column 3 of grid 5 is 523.
    for (int g : {5, 6}) {
      for (int row = 1; row <= Fields(g); ++row) {
        std::string line;
        for (int col = 1; col <= Lines(g); ++col) {
          line += (col > 1 ? " " : "") + std::to_string(g * 100 + row * 10 + col);
        }
        lines.push_back(line);
      }
    }
    for (int k = 1; k <= 7; ++k) lines.push_back(k == 3 ? "\"" + menu3_key_map + "\"" : ".^Q:r.");
    for (int k = 1; k <= 36; ++k) lines.push_back("\"Sheet " + std::to_string(k) + "\"");
    for (int k = 1; k <= 170; ++k) lines.push_back(std::to_string(k) + ",1,0,7,2");
    for (int k = 1; k <= 78; ++k) lines.push_back("Message " + std::to_string(k));
    // The quote is never closed, so reading this line as a string item would fault.
    lines.push_back("\"anything after the messages is ignored");
    std::string text;
    for (const std::string& line : lines) text += line + eol;
    return text;
  }
};

int LineOf(const std::string& text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Changes the first match only. When from is missing, the check fails and the replace at npos then
// throws std::out_of_range, which ends the test.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

void ExpectReadsFixture(const Definition& def) {
  EXPECT_EQ(def.model_code, "7A01");
  EXPECT_EQ(def.model_version, "V1.0");
  EXPECT_EQ(def.radio_type, 'A');
  EXPECT_EQ(def.status_title, "Status Title");
  EXPECT_EQ(def.banner, (std::vector<std::string>{"Banner one", ""}));

  const Menu& menu = def.menus[7];
  EXPECT_EQ(menu.row, 5);
  EXPECT_EQ(menu.column, 7);
  EXPECT_EQ(menu.title, "Menu 7  ");
  EXPECT_EQ(menu.item_count, 1);
  EXPECT_EQ(menu.height, 2);
  EXPECT_EQ(menu.key_map_index, 7);
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].label, "Item 7.1     ");
  EXPECT_EQ(menu.items[0].label_width, 13);
  EXPECT_EQ(menu.items[0].column_offset, 1);

  const Screen& screen = def.screens[5];
  EXPECT_EQ(screen.header.reserved1, 5);
  EXPECT_EQ(screen.header.heading_lines, (std::array<int16_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(screen.header.view_height, 20);
  EXPECT_EQ(screen.lines, (std::vector<std::string>{"Line 5.1", "Line 5.2", "Line 5.3"}));
  ASSERT_EQ(screen.fields.size(), 2u);
  EXPECT_EQ(screen.fields[1].column, 20);
  EXPECT_EQ(screen.fields[1].field_kind, 52);
  ASSERT_EQ(screen.pages.size(), 1u);
  EXPECT_EQ(screen.pages[0].second_column, 41);
  EXPECT_EQ(def.screens[6].fields.size(), 3u);

  const FieldGrid& g5 = def.field_table.grid5;
  EXPECT_EQ(g5.rows, 2);
  EXPECT_EQ(g5.cols, 3);
  // Cells lie row by row: row 2, column 3 is at (2 - 1) * 3 + (3 - 1) = 5, the last one.
  EXPECT_EQ(g5.cells, (std::vector<int16_t>{511, 512, 513, 521, 522, 523}));
  const FieldGrid& g6 = def.field_table.grid6;
  EXPECT_EQ(g6.rows, 3);
  EXPECT_EQ(g6.cols, 2);
  EXPECT_EQ(g6.cells, (std::vector<int16_t>{611, 612, 621, 622, 631, 632}));

  EXPECT_EQ(def.key_maps[7], ".^Q:r.");
  EXPECT_EQ(def.sheet_lines[36], "Sheet 36");
  EXPECT_EQ(def.field_table.fields[170].address, 170);
  EXPECT_EQ(def.field_table.fields[170].bit_b, 7);
  EXPECT_EQ(def.field_table.fields[170].bit_c, 2);
  EXPECT_EQ(std::string_view(def.messages[1]), "Message 1               ");
  EXPECT_EQ(std::string_view(def.messages[78]), "Message 78              ");
}

TEST(ParseDefinition, ReadsEveryRecordInOrder) {
  ExpectReadsFixture(ParseDefinition(Fixture{}.Text(), "t.OVL", true));
}

TEST(ParseDefinition, ReadsLineFeedOnlyFiles) {
  Fixture fixture;
  fixture.eol = "\n";
  ExpectReadsFixture(ParseDefinition(fixture.Text(), "t.OVL", true));
}

TEST(ParseDefinition, BannerOfNoLines) {
  Fixture fixture;
  fixture.banner = {""};
  Definition def = ParseDefinition(fixture.Text(), "t.OVL", true);
  EXPECT_EQ(def.banner, (std::vector<std::string>{""}));
  EXPECT_EQ(def.menus[1].title, "Menu 1  ");
}

TEST(ParseDefinition, BannerLinesAreTakenWhole) {
  Fixture fixture;
  fixture.banner = {"  Line, with \"quotes\"", "second", ""};
  Definition def = ParseDefinition(fixture.Text(), "t.OVL", true);
  EXPECT_EQ(def.banner, fixture.banner);
}

TEST(ParseDefinition, PlainDisplayMapsScreenAndSheetLinesOnly) {
  // The first six bytes have a plain counterpart and the last two, C4 and DA, don't, so those must
  // come through unchanged even on a plain display.
  const std::string frame = "\xC9\xCD\xCB\xBB\xBA\xB3\xC4\xDA";
  std::string text = Fixture{}.Text();
  text = Replace(text, "Line 1.1", frame);
  text = Replace(text, "Sheet 2\"", frame + "\"");
  text = Replace(text, "Item 1.1", frame);
  text = Replace(text, "Message 1\r", frame + "\r");

  Definition plain = ParseDefinition(text, "t.OVL", false);
  EXPECT_EQ(plain.screens[1].lines[0], "+-++||\xC4\xDA");
  EXPECT_EQ(plain.sheet_lines[2], "+-++||\xC4\xDA");
  EXPECT_EQ(plain.menus[1].items[0].label, frame + "     ");
  EXPECT_EQ(std::string_view(plain.messages[1]).substr(0, frame.size()), frame);

  Definition rich = ParseDefinition(text, "t.OVL", true);
  EXPECT_EQ(rich.screens[1].lines[0], frame);
  EXPECT_EQ(rich.sheet_lines[2], frame);
}

TEST(FixedText, HoldsItsWidthExactly) {
  FixedText<4> text;
  EXPECT_EQ(std::string_view(text), "    ");
  text = "ab";
  EXPECT_EQ(std::string_view(text), "ab  ");
  text = "abcdef";
  EXPECT_EQ(std::string_view(text), "abcd");
  // Assigning an empty text must blank all four bytes that "abcdef" left behind.
  text = "";
  EXPECT_EQ(std::string_view(text), "    ");
}

TEST(MapBoxCharacters, MapsTheFifteenFrameCharacters) {
  EXPECT_EQ(MapBoxCharacters("\xC9\xCB\xD1\xBB\xCC\xCE\xD8\xB9\xC8\xCA\xCF\xBC\xCD\xB3\xBA"),
            "++++++++++++-||");
  EXPECT_EQ(MapBoxCharacters("a\xC4\xDA\xBF\xC0\xD9 z"), "a\xC4\xDA\xBF\xC0\xD9 z");
}

TEST(ParseDefinition, FaultsNameLineAndItem) {
  struct Case {
    std::string from, to;
    std::string expected;  // after "t.OVL:LINE: "
  };
  // A leading \n in from ties the match to the start of a line. In the last case CurrentLine may
  // go up to 3 although screen 4 has one line, so its bound isn't the line count.
  const Case cases[] = {
      {"\n10,8,0,0,21", "\n10,1x,0,0,21",
       "expected an integer for ScreenField 1 Width of screen 2, found \"1x\""},
      {"\n33,1,0,7,2", "\n33,1,99999,7,2",
       "expected an integer from -32768 to 32767 for ImageField 33 BitA, found \"99999\""},
      {"\n3,0,1,1,2,10,1,", "\n3,0,1,1,2,10,0,",
       "expected a count of at least 1 for ScreenHeader LineCount of screen 3, found \"0\""},
      {"\n5,4,\"Menu 4\",1,", "\n5,4,\"Menu 4\",0,",
       "expected a count of at least 1 for MenuHeader ItemCount of menu 4, found \"0\""},
      {" 523", " 5x3", "expected an integer for FieldGrid 5 row 2 column 3, found \"5x3\""},
      {"\"Item 2.1\",0", "\"Item 2.1\",-",
       "expected an integer for MenuItem 1 HotkeyOffset of menu 2, found \"-\""},
      {"\"Menu 4\",1,14,2,1,4", "\"Menu 4\",1,14,2,1,8",
       "expected an integer from 1 to 7 for MenuHeader KeyMapIndex of menu 4, found \"8\""},
      {"\n2,0,1,1,2,10,1,1,1,1,1", "\n2,0,1,1,2,10,1,1,1,2,1",
       "expected an integer from 1 to 1 for ScreenHeader CurrentField of screen 2, found \"2\""},
      {"\n4,0,1,1,2,10,1,1,1,1,1", "\n4,0,1,1,2,10,1,1,4,1,1",
       "expected an integer from 1 to 3 for ScreenHeader CurrentLine of screen 4, found \"4\""},
  };
  for (const Case& c : cases) {
    std::string text = Replace(Fixture{}.Text(), c.from, c.to);
    // The + 1 steps over a leading \n in c.to; without it LineOf would give the line before the
    // bad item.
    const int line = LineOf(text, text.find(c.to) + 1);
    try {
      ParseDefinition(text, "t.OVL", true);
      ADD_FAILURE() << "no fault for " << c.to;
    } catch (const DefinitionFault& fault) {
      EXPECT_EQ(fault.what(), "t.OVL:" + std::to_string(line) + ": " + c.expected);
    }
  }
}

TEST(ParseDefinition, FileEndingEarlyNamesTheMissingItem) {
  std::string text = Fixture{}.Text();
  text.erase(text.find("Message 78"));
  // The text now ends with the line end of message 77, and a fault at the end names that last
  // line, so counting the LFs gives its number.
  const int last_line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  try {
    ParseDefinition(text, "lmrconfig.OVL", true);
    ADD_FAILURE() << "no fault";
  } catch (const DefinitionFault& fault) {
    EXPECT_EQ(fault.what(),
              "lmrconfig.OVL:" + std::to_string(last_line) + ": file ends before ErrorMessage 78");
  }
}

Definition WithMenu3(int items, const std::string& key_map) {
  Fixture fixture;
  fixture.menu3_items = items;
  fixture.menu3_key_map = key_map;
  return ParseDefinition(fixture.Text(), "t.OVL", true);
}

TEST(ApplyAdjustments, TrimsMenu3AndItsWrapBindings) {
  // In b0106 and n0601 the 06 is the number of the last item. Trimming to five items turns them
  // into b0105 and n0501, but only under ^U and ^D: the same b0106 under ^X stays.
  Definition def = WithMenu3(6, ".^U:b0106.^D:n0601.^E:cp.^X:b0106.");
  ApplyAdjustments(def, false, 1);
  const Menu& menu = def.menus[3];
  EXPECT_EQ(menu.item_count, 5);
  EXPECT_EQ(menu.height, 6);
  ASSERT_EQ(menu.items.size(), 5u);
  EXPECT_EQ(menu.items[4].label, "Item 3.5     ");
  EXPECT_EQ(def.key_maps[3], ".^U:b0105.^D:n0501.^E:cp.^X:b0106.");
  EXPECT_EQ(def.key_maps[2], ".^Q:r.");
}

TEST(ApplyAdjustments, ReserveModeKeepsMenu3AsRead) {
  Definition def = WithMenu3(6, ".^U:b0106.^D:n0601.");
  // Passing true as the second argument switches the trimming off: the menu keeps its six items,
  // its height of 7 and both bindings.
  ApplyAdjustments(def, true, 1);
  EXPECT_EQ(def.menus[3].item_count, 6);
  EXPECT_EQ(def.menus[3].height, 7);
  EXPECT_EQ(def.menus[3].items.size(), 6u);
  EXPECT_EQ(def.key_maps[3], ".^U:b0106.^D:n0601.");
}

TEST(ApplyAdjustments, HighlightStaysOnARemainingItem) {
  Definition def = WithMenu3(3, ".^U:b0103.^D:n0301.");
  // The selection stands on the item about to go, so it must move to 2, the new last item.
  def.menus[3].selection = 3;
  ApplyAdjustments(def, false, 1);
  EXPECT_EQ(def.menus[3].selection, 2);
  EXPECT_EQ(def.key_maps[3], ".^U:b0102.^D:n0201.");

  // A menu of one item isn't trimmed, as that would leave it with none.
  Definition single = WithMenu3(1, ".^U:b0101.");
  ApplyAdjustments(single, false, 1);
  EXPECT_EQ(single.menus[3].item_count, 1);
  EXPECT_EQ(single.key_maps[3], ".^U:b0101.");
}

TEST(ApplyAdjustments, Menu6SelectsTheSerialPort) {
  for (int port : {1, 2}) {
    Definition def = ParseDefinition(Fixture{}.Text(), "t.OVL", true);
    // Menu 3 stays as read because of the true, yet menu 6 must still follow the port.
    ApplyAdjustments(def, true, port);
    EXPECT_EQ(def.menus[6].selection, port);
  }
}

}  // namespace
}  // namespace lmr
