/*
 * Prints the sheets of a small made-up definition and compares the lines. Most tests use Fixture,
 * whose sink collects each line with its width and can be told to fail at a chosen one. The
 * PrintToFile tests empty that sink, so the lines go through the real Printer into a file in a
 * temporary directory, where line ends and write errors show. The line counts in the tests follow
 * from SmallDefinition, so a change to its layout shifts them.
 */
#include "printing/print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "platform/errors.h"
#include "testing/file_size_limit.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

using Lines = std::vector<std::pair<std::string, int>>;

// Six screens of two records each; screen n has the heading "[Screen n]",
// body lines "BODY ....", and two print sections that cut its lines apart.
Definition SmallDefinition() {
  Definition def;
  def.sheet_lines[7] = "\xC9\xCD\xCD heading 2 \xCD\xBB";
  def.sheet_lines[8] = "heading 3";
  def.sheet_lines[9] = "heading 4";
  def.sheet_lines[10] = "\xC8\xCD\xCD footer \xCD\xBC";
  def.sheet_lines[11] = "...... body 0123456789";
  for (int n = 1; n <= kScreenCount; ++n) {
    def.sheet_lines[n] = "[Screen " + std::to_string(n) + "] abcdefghij";
    Screen& s = def.screens[n];
    // Four heading lines, two body lines and the footer make seven page lines. With the title and
    // the empty line a one-section sheet has nine, the number the tests below count with.
    s.header.header_lines = 4;
    s.header.line_count = 2;
    s.header.heading_lines = {static_cast<int16_t>(n), 7, 8, 9};
    s.header.footer_line = 10;
    s.header.body_line = 11;
    s.lines = {"CH1", "CH2"};
    // One section: columns 1-3, then ten from column 12.
    s.pages = {{1, 3, 12, 10}};
  }
  def.menus[3].key_map_index = 3;
  // Only the ":j" entries name screens; the ":b" entry and the blanks at the end are there to be
  // passed over.
  def.key_maps[3] = "^U:b0106 ^M:j61 ^M:j62 ^M:j63 ^M:j64 ^M:j65 ^M:j66   ";
  return def;
}

// ctx refers to the members above it and its sink holds this, so a Fixture must stay where it was
// made: a copy would still print into the first one.
struct Fixture {
  Definition def = SmallDefinition();
  CloneImage image;
  Ui ui;
  PageLines page;  // for the section tests
  Printer printer;
  std::string current_file = "/work/radios/FLEET.CLN";
  Lines lines;
  int fail_at = 0;  // 1-based line that fails with a device fault
  PrintContext ctx{ui, def, image, printer, current_file, [this](std::string_view text, int width) {
                     // The line is stored before the failure is decided, so the failing line is
                     // counted too.
                     lines.emplace_back(std::string(text), width);
                     return static_cast<int>(lines.size()) == fail_at ? kErrDeviceFault : 0;
                   }};

  // The three blanks at the end belong to the name and come back in the title.
  Fixture() { WriteBytes(image, kNameTextAddress, "UNIT 7 NORTH   "); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& [text, width] : lines) texts.push_back(text);
    return texts;
  }
};

const char* kTitle = "FLEET.CLN 03-04-2024 05:06:07 UNIT 7 NORTH   ";

TEST(PrintSheet, TitleThenEverySectionThenAnEmptyLine) {
  Fixture f;
  // In the second section the ten-character title is wider than both parts: 1 + 2 + 2 - 10 - 1 =
  // -6, so nothing follows it.
  f.def.screens[2].pages = {{1, 3, 12, 10}, {1, 2, 5, 2}};
  f.ui.menu_path = "620020";
  EXPECT_EQ(PrintSheet(f.ctx, 62, f.current_file, "03-04-2024", "05:06:07", "UNIT 7 NORTH   "), 0);
  const std::vector<std::string> want = {
      kTitle,
      // Columns 1-3, then 12-21; the heading prints up to its "]" and its
      // second part is shortened to keep the width.
      "[Screen 2]hij", "+-- 2 -+", "hea", "hea", "CH1 012345678", "CH2 012345678", "+---+",
      // Columns 1-2, then 5-6.
      "[Screen 2]", "+-he", "hein", "hein", "CH..", "CH..", "+-fo", ""};
  EXPECT_EQ(f.Texts(), want);
  for (size_t i = 0; i + 1 < f.lines.size(); ++i) EXPECT_EQ(f.lines[i].second, 80) << i;
  // The closing empty line has width 1, unlike the 80 of the others.
  EXPECT_EQ(f.lines.back().second, 1);
  EXPECT_EQ(f.ui.error_code, 0);
}

TEST(PrintSheet, FirstLineRule) {
  struct Case {
    std::string line;
    PrintPage page;
    std::string printed;
  };
  // The parts are columns 1-4 and 9-11, seven characters in all. A title of up to seven keeps that
  // width, and a longer one prints alone.
  const Case cases[] = {
      // No "]": the first part, then the second.
      {"ABCDEFGHIJKLMNOP", {1, 4, 9, 3}, "ABCDIJK"},
      // "]" inside the first part changes nothing.
      {"[B]DEFGHIJKLMNOP", {1, 4, 9, 3}, "[B]DIJK"},
      // "]" beyond it: printed whole, the second part shortened by two.
      {"[BCDE]GHIJKLMNOP", {1, 4, 9, 3}, "[BCDE]K"},
      // "]" beyond both parts' width: nothing of the second part.
      {"[BCDEFGHI]KLMNOP", {1, 4, 9, 3}, "[BCDEFGHI]"},
      // A short line prints as far as it goes.
      {"[AB]", {1, 4, 9, 3}, "[AB]"},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The empty entry fills index 0, which is not printed.
    f.page = {"", c.line, "ABCDEFGHIJKLMNOP"};
    EXPECT_EQ(PrintSheetSections(f.ctx, f.page, {c.page}), 0);
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0].first, c.printed) << c.line;
    EXPECT_EQ(f.lines[1].first, "ABCDIJK") << "only the first line has the rule";
  }
}

TEST(PrintSheet, SectionsOnlyForAScreenCode) {
  struct Case {
    int code;
    size_t lines;  // title + sections + empty line
  };
  // Screen codes run from 61 to 66; 67 lies just past them.
  const Case cases[] = {
      {61, 9}, {63, 9}, {41, 2}, {67, 2}, {0, 2},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(PrintSheet(f.ctx, c.code, "", "d", "t", "c"), 0);
    EXPECT_EQ(f.lines.size(), c.lines) << c.code;
    // An empty file name shows as "*.CLN" in the title.
    EXPECT_EQ(f.lines.front().first, "*.CLN d t c");
  }
}

TEST(PrintSheet, StopsAtTheFailingLineAndLeavesItsCode) {
  for (int fail_at : {1, 4}) {
    Fixture f;
    f.fail_at = fail_at;
    f.ui.menu_path = "61";
    EXPECT_EQ(PrintSheet(f.ctx, 61, f.current_file, "d", "t", "c"), kErrDeviceFault);
    // Nothing follows the failing line, not even the closing empty one.
    EXPECT_EQ(f.lines.size(), static_cast<size_t>(fail_at));
    EXPECT_EQ(f.ui.error_code, kErrDeviceFault);
  }
}

class PrintToFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.Dir(); }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempDirectory temp_;
  std::string dir_;
};

TEST_F(PrintToFile, FullWidthLineHasNoLineEndAndBoxCharactersBecomeAscii) {
  Fixture f;
  // An empty sink sends the lines to the printer, here a file.
  f.ctx.sink = {};
  f.printer.print_to = dir_ + "/out.txt";
  f.page = {"", std::string(80, '\xCD'), std::string(40, 'a') + std::string(40, 'b') + "cc", "x"};
  EXPECT_EQ(PrintSheetSections(f.ctx, f.page, {{1, 40, 41, 40}}), 0);
  // A line that fills its 80 columns gets no line end, and the shorter "x" does. The "cc" lies in
  // columns 81 and 82, outside both parts.
  EXPECT_EQ(Read(f.printer.print_to),
            std::string(80, '-') + std::string(40, 'a') + std::string(40, 'b') + "x\n");
}

TEST_F(PrintToFile, CurrentScreenEndsWithAFormFeed) {
  Fixture f;
  f.ctx.sink = {};
  f.printer.print_to = dir_ + "/out.txt";
  f.ui.menu_path = "630041";
  PrintCurrentScreen(f.ctx, 63);
  EXPECT_EQ(f.ui.error_code, 0);
  std::string out = Read(f.printer.print_to);
  EXPECT_EQ(out.rfind("FLEET.CLN ", 0), 0u) << out;
  EXPECT_NE(out.find("\n[Screen 3]"), std::string::npos);
  // The footer and the empty line each end in a line feed. The form feed fills its width of 1, so
  // none follows it.
  EXPECT_EQ(out.substr(out.size() - 3), "\n\n\f");
}

TEST_F(PrintToFile, UnwritableFileLeavesItsError) {
  Fixture f;
  f.ctx.sink = {};
  f.printer.print_to = dir_ + "/missing/out.txt";
  PrintAllScreens(f.ctx);
  // The form feed at the end of the job fails as well, but must not replace the first error.
  EXPECT_EQ(f.ui.error_code, kErrFileNotFound);
  f.ui.menu_path = "6141";
  PrintCurrentScreen(f.ctx, 61);
  EXPECT_EQ(f.ui.error_code, kErrFileNotFound);
}

TEST_F(PrintToFile, FileThatStopsGrowingEndsTheSheetAtThatLine) {
  // Room for the title and two page lines: the third page line fails.
  const std::string title = "FLEET.CLN d t c\n";
  const std::string want = title + "[Screen 1]hij\n+-- 2 -+\n";
  const std::string path = dir_ + "/out.txt";
  int r = RunWithFileSizeLimit(static_cast<int64_t>(want.size()), [&] {
    Fixture f;
    f.ctx.sink = {};
    f.printer.print_to = path;
    f.ui.menu_path = "61";
    int e = PrintSheet(f.ctx, 61, f.current_file, "d", "t", "c");
    // Gives 0, which the check below rejects, unless the returned error and the one left in ui
    // agree.
    return e == f.ui.error_code ? e : 0;
  });
  EXPECT_NE(r, 0);
  EXPECT_NE(r, -1);
  EXPECT_EQ(Read(path), want);
}

TEST(PrintAllSheets, ScreensOfMenu3WithScreen6OnlyInReserveMode) {
  for (bool reserve : {false, true}) {
    Fixture f;
    f.ui.reserve_mode = reserve;
    f.ui.menu_path = "620020";
    EXPECT_EQ(PrintAllSheets(f.ctx), 0);
    std::vector<std::string> headings;
    for (const std::string& text : f.Texts()) {
      if (text.rfind("FLEET.CLN ", 0) == 0) {
        // The file name, date and time with their blanks take 10 + 11 + 9 = 30 characters. The
        // clock changes from run to run, so only the name after them is compared.
        EXPECT_EQ(text.substr(30), "UNIT 7 NORTH   ");
      } else if (text.rfind("[", 0) == 0) {
        headings.push_back(text.substr(0, text.find(']') + 1));
      }
    }
    std::vector<std::string> want = {"[Screen 1]", "[Screen 2]", "[Screen 3]", "[Screen 4]",
                                     "[Screen 5]"};
    if (reserve) want.push_back("[Screen 6]");
    EXPECT_EQ(headings, want);
    // Nine lines for each sheet and no form feed, which only PrintAllScreens adds.
    EXPECT_EQ(f.lines.size(), want.size() * 9);
    EXPECT_EQ(f.ui.menu_path, "620020");
  }
}

// The sheets show the image as it stands, whatever screen lies underneath.
TEST(PrintAllSheets, PrintsTheImageAsItStands) {
  Fixture f;
  // Field 65 reads four bytes at 0x100, and the screen places it over the "CH1" of the first body
  // line.
  f.def.field_table.fields[65] = {0x100, 4, 0, 0, 0};
  f.def.screens[1].fields = {{1, 3, 1, 4, 65}};
  f.def.screens[1].header.field_count = 1;
  WriteBytes(f.image, 0x100, "NEW");
  f.ui.menu_path = "61002042";
  EXPECT_EQ(PrintAllSheets(f.ctx), 0);
  // Index 0 is the title and 1 to 4 are the headings, so 5 is the first body line. The second
  // sheet starts at 9, with its heading at 10.
  EXPECT_EQ(f.lines[5].first, "NEW 012345678");
  EXPECT_EQ(f.lines[10].first, "[Screen 2]hij");
}

TEST(PrintAllSheets, StopsAtTheFirstError) {
  Fixture f;
  // 9 + 5: the fifth line of that sheet.
  f.fail_at = 14;  // in the second sheet
  f.ui.menu_path = "6142";
  EXPECT_EQ(PrintAllSheets(f.ctx), kErrDeviceFault);
  EXPECT_EQ(f.lines.size(), 14u);
  EXPECT_EQ(f.ui.error_code, kErrDeviceFault);
  EXPECT_EQ(f.ui.menu_path, "6142");
}

TEST(PrintAllSheets, AllScreensEndWithOneFormFeed) {
  Fixture f;
  f.ui.menu_path = "6142";
  PrintAllScreens(f.ctx);
  // Five sheets of nine lines and one form feed; screen 6 is left out because reserve mode is off.
  EXPECT_EQ(f.lines.size(), 46u);
  EXPECT_EQ(f.lines.back(), (std::pair<std::string, int>("\f", 1)));
}

}  // namespace
}  // namespace lmr
