// The bundled LMR-24 definition: it loads, and keeps its own invariants
// (layouts inside their lines and the 80 x 25 screen, menu scripts that
// reach their codes, the reserve-mode trim). Its fields are checked against
// the field kinds in fields/bundled_fields_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definition/bundled_definition_fixture.h"
#include "definition/definition.h"
#include "image/clone_image.h"
#include "image/conversions.h"

namespace lmr {
namespace {

// Rows and columns count from 1. Limits below use kScreenRows - 1, which leaves row 25 to the
// status line.
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
// The widest printed section, its two column ranges taken together.
constexpr int kPrintWidth = 79;

// A file that cannot be opened is reported by the fixture and comes back as empty text, which the
// loading test then stops on.
std::string ReadData(const std::string& name) {
  return BundledDataText(name);
}

// The shared definition, parsed once with the rich display and not adjusted. Tests that change
// something work on a copy.
const Definition& Bundled() {
  return BundledDefinition();
}

// ---- Loading ----------------------------------------------------------------

TEST(BundledFiles, DefinitionLoadsWithItsIdentity) {
  const std::string text = ReadData("lmrconfig.OVL");
  ASSERT_FALSE(text.empty());
  // Looks at the first line end: for "2417" and CR LF, LF is at 5 and the pair at 4, plus 1. A
  // text without line ends fails too, since npos + 1 wraps to 0.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end with CR LF";
  // Together with the check above, equal totals catch a stray LF or CR further down.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
  const Definition& def = Bundled();
  EXPECT_EQ(def.model_code, "2417");
  // BCD allows the digits 0 to 9 in each half byte, so a model code with a letter from A to F
  // would not pass.
  EXPECT_TRUE(IsBcdBytes(HexToBytes(def.model_code))) << "the identity reply is checked as BCD";
  EXPECT_EQ(def.model_version, "0001");
  EXPECT_EQ(def.radio_type, '@');
  EXPECT_FALSE(def.status_title.empty());
  // One line of text at least, plus the empty line that closes the banner.
  ASSERT_GE(def.banner.size(), 2u);
  EXPECT_TRUE(def.banner.back().empty());
  for (int m = 1; m <= kMessageCount; ++m) {
    EXPECT_EQ(std::string_view(def.messages[m]).size(), 24u);
    // Messages are padded to 24 characters, so a missing text shows up as blanks; trimming makes
    // it empty.
    EXPECT_FALSE(TrimRight(def.messages[m]).empty()) << "message " << m;
  }
}

TEST(BundledFiles, PlainDisplayMapsEveryFrameCharacter) {
  // Parsed afresh, because the shared definition keeps the frame bytes.
  const Definition def = ParseDefinition(ReadData("lmrconfig.OVL"), "lmrconfig.OVL", false);
  // The cast matters where char is signed: a frame byte would be negative there and count as below
  // 0x80.
  auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  };
  for (int k = 1; k <= kSheetLineCount; ++k) EXPECT_TRUE(ascii(def.sheet_lines[k])) << k;
  for (int s = 1; s <= kScreenCount; ++s) {
    for (const std::string& line : def.screens[s].lines) EXPECT_TRUE(ascii(line)) << line;
  }
  // The rich form draws a double-line frame.
  const Definition& rich = Bundled();
  // Checks that the rich parse leaves these bytes alone and that the file has frames at all;
  // without them the plain check would pass with nothing to map.
  for (int s = 1; s <= kScreenCount; ++s) {
    const ScreenHeader& h = rich.screens[s].header;
    EXPECT_EQ(rich.sheet_lines[h.heading_lines[0]].front(), '\xC9');
    EXPECT_EQ(rich.sheet_lines[h.heading_lines[0]].back(), '\xBB');
    EXPECT_EQ(rich.sheet_lines[h.body_line].front(), '\xBA');
    EXPECT_EQ(rich.sheet_lines[h.footer_line].front(), '\xC8');
    EXPECT_EQ(rich.sheet_lines[h.footer_line].back(), '\xBC');
  }
}

// ---- Screens ----------------------------------------------------------------

TEST(BundledDefinition, FieldsLieInsideTheirLines) {
  const Definition& def = Bundled();
  for (int s = 1; s <= kScreenCount; ++s) {
    SCOPED_TRACE("screen " + std::to_string(ScreenCode(s)));
    const Screen& screen = def.screens[s];
    const ScreenHeader& h = screen.header;
    const std::string& body = def.sheet_lines[h.body_line];
    // The body line sets the page width; headings, footer and fields are measured against it.
    const int length = static_cast<int>(body.size());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(def.sheet_lines[h.heading_lines[i]].size(), body.size());
    EXPECT_EQ(def.sheet_lines[h.footer_line].size(), body.size());
    ASSERT_EQ(static_cast<int>(screen.lines.size()), h.line_count);
    ASSERT_EQ(static_cast<int>(screen.fields.size()), h.field_count);
    EXPECT_LE(h.fixed_width, std::min<int>(length, h.view_width));
    // Who holds each column, indexed from 1: 0 is free, -1 is label text, and a positive number is
    // the field that claimed it.
    std::vector<int> owner(static_cast<size_t>(length) + 1, 0);
    for (const std::string& label : screen.lines) {
      EXPECT_LE(label.size(), body.size()) << label;
      for (size_t c = 0; c < label.size(); ++c) {
        // A label character equal to the body line at the same place is repeated frame, not text,
        // and leaves the column free.
        if (label[c] != ' ' && label[c] != body[c]) owner[c + 1] = -1;  // label text
      }
    }
    for (size_t i = 0; i < screen.fields.size(); ++i) {
      const ScreenField& f = screen.fields[i];
      SCOPED_TRACE("field " + std::to_string(i + 1));
      ASSERT_GE(f.column, 2);
      // The last column is column + width - 1: a field at 10 of width 5 covers 10 to 14. Stopping
      // here keeps the loop below inside owner and body.
      ASSERT_LE(f.column + f.width - 1, length);
      for (int c = f.column; c < f.column + f.width; ++c) {
        EXPECT_EQ(owner[c], 0) << "column " << c << " already taken";
        EXPECT_EQ(body[c - 1], ' ') << "column " << c << " is frame";
        // Claiming the column makes a later field that overlaps it fail with this one's number on
        // record.
        owner[c] = static_cast<int>(i) + 1;
      }
      // Horizontal scrolling brings the field whole into the view and never
      // scrolls left of the first page column.
      if (f.column + f.width - 1 <= h.fixed_width) {
        // The field lies wholly in the columns that do not scroll, so moving to it shows the page
        // from its first scrolling column.
        EXPECT_EQ(f.scroll_left, h.fixed_width) << "a fixed field scrolls back to the start";
      } else {
        EXPECT_GE(f.scroll_left, h.fixed_width);
        EXPECT_LT(f.scroll_left, f.column);
      }
      EXPECT_GE(f.scroll_right, f.column + f.width);
      EXPECT_LE(f.scroll_right, length + 1);
      // Both scroll values lie just outside the visible range. With a view of 80 and 10 fixed
      // columns, 10 and 81 leave columns 11 to 80 between them: a difference of 71 for 70 columns.
      EXPECT_LE(f.scroll_right - f.scroll_left, h.view_width - h.fixed_width + 1);
    }
    // Every printed section stays on the paper; together they print every field.
    std::set<int> printed;
    // Columns are gathered over all pages, so a field may be covered by any of them. A range of
    // width 0 adds nothing.
    for (const PrintPage& p : screen.pages) {
      EXPECT_LE(p.first_width + p.second_width, kPrintWidth);
      EXPECT_LE(p.first_column + p.first_width - 1, length);
      EXPECT_LE(p.second_column + p.second_width - 1, length);
      for (int c = p.first_column; c < p.first_column + p.first_width; ++c) printed.insert(c);
      for (int c = p.second_column; c < p.second_column + p.second_width; ++c) printed.insert(c);
    }
    for (const ScreenField& f : screen.fields) {
      for (int c = f.column; c < f.column + f.width; ++c) EXPECT_TRUE(printed.count(c)) << c;
    }
  }
}

TEST(BundledDefinition, ViewsFitTheScreenAndScroll) {
  const Definition& def = Bundled();
  // Collected over the screens: at least one has to be wider than its view and one has to print in
  // several pages, so that both features are exercised by the bundled data.
  bool scrolls_across = false;
  bool prints_in_sections = false;
  for (int s = 1; s <= kScreenCount; ++s) {
    SCOPED_TRACE("screen " + std::to_string(ScreenCode(s)));
    const ScreenHeader& h = def.screens[s].header;
    EXPECT_EQ(h.top_line, 1);
    EXPECT_EQ(h.left_column, 1);
    EXPECT_EQ(h.current_line, h.header_lines + 1);
    EXPECT_EQ(h.current_field, 1);
    EXPECT_GE(h.view_row, 1);
    EXPECT_GE(h.view_column, 1);
    EXPECT_LE(h.view_column + h.view_width - 1, kScreenCols);
    EXPECT_LE(h.view_row + h.view_height, kScreenRows - 1) << "the status line stays free";
    // The view never reaches past the page's closing line.
    EXPECT_LE(h.top_line + h.view_height, h.header_lines + h.line_count + 1);
    // Sheet lines are numbered 1 to 36. Index 0 is the unused element, whose line stays empty.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.heading_lines[i] >= 1 && h.heading_lines[i] <= 36);
    EXPECT_TRUE(h.footer_line >= 1 && h.footer_line <= 36);
    EXPECT_TRUE(h.body_line >= 1 && h.body_line <= 36);
    const int width = static_cast<int>(def.sheet_lines[h.body_line].size());
    if (width > h.view_width) scrolls_across = true;
    if (def.screens[s].pages.size() >= 2) prints_in_sections = true;
    // The title of the first heading line clears the top-menu hint (columns 2-18).
    EXPECT_GE(def.sheet_lines[h.heading_lines[0]].find('['), 19u);
  }
  EXPECT_TRUE(scrolls_across);
  EXPECT_TRUE(prints_in_sections);
  const ScreenHeader& channels = def.screens[1].header;
  EXPECT_EQ(channels.line_count, 24);
  EXPECT_GT(channels.header_lines + channels.line_count, channels.view_height)
      << "the channel screen scrolls vertically";
}

// ---- Menus ------------------------------------------------------------------

TEST(BundledDefinition, MenusFitAndShowTheirHotKeys) {
  const Definition& def = Bundled();
  for (int m = 1; m <= kMenuCount; ++m) {
    const Menu& menu = def.menus[m];
    SCOPED_TRACE("menu " + std::to_string(m));
    // Menus do not share key maps, so rewriting the map of menu 3 in the reserve trim touches no
    // other menu.
    EXPECT_EQ(menu.key_map_index, m);
    EXPECT_GE(menu.row, 1);
    EXPECT_GE(menu.column, 1);
    EXPECT_LE(menu.row + menu.height, kScreenRows - 1);
    EXPECT_LE(menu.column + menu.width, kScreenCols);
    // The frame's top is at row and its bottom at row + height. With 5 items the height is 6:
    // items at offsets 1 to 5, the bottom border at 6.
    EXPECT_EQ(menu.height, menu.item_count + 1) << "items fill the frame";
    EXPECT_EQ(menu.selection, m == 7 ? 2 : 1) << "the confirmation starts on No";
    const std::string& map = def.key_maps[m];
    EXPECT_EQ(map.find(".:"), std::string::npos) << "the empty token binds nothing";
    EXPECT_NE(map.find(".^Q:"), std::string::npos) << "Esc closes the menu";
    for (int i = 0; i < menu.item_count; ++i) {
      const MenuItem& item = menu.items[i];
      EXPECT_EQ(item.row_offset, i + 1);
      EXPECT_GE(item.column_offset, 1);
      EXPECT_EQ(item.column_offset + item.label_width, menu.width);
      // A negative offset marks an item without a hot key, so no binding is looked for.
      if (item.hotkey_offset < 0) continue;
      ASSERT_LT(item.hotkey_offset, item.label_width);
      const char key = static_cast<char>(std::toupper(item.label[item.hotkey_offset]));
      // The second item with hot key S needs ".S:m02:" in the map. The fixed "0" in front suits
      // menus of up to nine items.
      const std::string select = std::string(".") + key + ":m0" + std::to_string(i + 1) + ":";
      EXPECT_NE(map.find(select), std::string::npos) << item.label;
    }
  }
  // The radio identity box opens beside the radio menu.
  const Menu& radio = def.menus[4];
  EXPECT_LE(radio.row + 3 + 4, kScreenRows - 1);
  EXPECT_LE(radio.column + radio.width + 16, kScreenCols);
}

TEST(BundledDefinition, ReserveTrimKeepsTheScreenMenuWrapping) {
  const Definition& def = Bundled();
  const Menu& screens = def.menus[3];
  // The item numbers in the texts below are written for six items, so the test stops if the count
  // differs.
  ASSERT_EQ(screens.item_count, 6);
  const std::string& map = def.key_maps[screens.key_map_index];
  EXPECT_NE(map.find("^U:b0106"), std::string::npos);
  EXPECT_NE(map.find("^D:n0601"), std::string::npos);
  // Printing all screens collects the jumps in screen order.
  std::string codes;
  // Takes the two characters after each ":j", in the order the script holds them; a missing, extra
  // or swapped jump changes the collected string.
  for (size_t at = map.find(":j"); at != std::string::npos; at = map.find(":j", at + 1)) {
    codes += map.substr(at + 2, 2) + " ";
  }
  EXPECT_EQ(codes, "61 62 63 64 65 66 ");
  EXPECT_EQ(TrimRight(screens.items.back().label), " Service");
  EXPECT_EQ(screens.items.back().hotkey_offset, -1) << "no hot key reaches the trimmed item";

  // A copy, since the shared definition has to stay as read for the other tests.
  Definition trimmed = def;
  ApplyAdjustments(trimmed, false, 2);
  const Menu& menu = trimmed.menus[3];
  EXPECT_EQ(menu.item_count, 5);
  EXPECT_EQ(menu.height, menu.item_count + 1);
  const std::string& trimmed_map = trimmed.key_maps[menu.key_map_index];
  EXPECT_NE(trimmed_map.find("^U:b0105"), std::string::npos);
  EXPECT_NE(trimmed_map.find("^D:n0501"), std::string::npos);
  // Searching without the "^U:" in front shows that the old target is gone everywhere in the map,
  // not merely joined by the new one.
  EXPECT_EQ(trimmed_map.find("b0106"), std::string::npos);
  EXPECT_EQ(trimmed_map.find("n0601"), std::string::npos);
  EXPECT_EQ(trimmed.menus[6].selection, 2);

  Definition reserve = def;
  ApplyAdjustments(reserve, true, 1);
  EXPECT_EQ(reserve.menus[3].item_count, 6);
  // In reserve mode the script stays the same byte for byte; the only change made is the port
  // selection in menu 6.
  EXPECT_EQ(reserve.key_maps[3], map);
}

// ---- Messages ---------------------------------------------------------------

TEST(BundledDefinition, ErrorMessagesNameTheirConditions) {
  const Definition& def = Bundled();
  // Pairs a message number with words its text must contain, so messages moved to another number
  // are noticed while the rest of the wording stays free.
  const std::pair<int, const char*> cases[] = {
      {1, "cancelled"},
      {24, "timeout"},
      {27, "paper"},
      {53, "File not found"},
      {61, "Disk full"},
      {64, "Bad file name"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {76, "Path not found"},
      {77, "Radio transfer failed"},
      {78, "Clone file invalid"},
  };
  for (auto [code, words] : cases) {
    const std::string_view message = def.messages[code];
    EXPECT_NE(message.find(words), std::string::npos) << code << ": " << message;
  }
  // Skips the unused element 0, whose 24 blanks would count as one more text. Two equal messages
  // would leave the set one short.
  std::set<std::string> distinct(def.messages.begin() + 1, def.messages.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kMessageCount));
}

}  // namespace
}  // namespace lmr
