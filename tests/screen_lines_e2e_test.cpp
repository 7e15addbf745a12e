// Undo, lines copied, inserted, deleted and set at once, and find on the
// channel screen, as a user does them in tmux; the saved file's sheet shows
// the result.
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// The text of the screen row that starts the channel's line.
std::string Channel(const std::string& screen, const std::string& number) {
  const std::string mark = " " + number + " ";
  for (size_t at = 0; (at = screen.find(mark, at)) != std::string::npos; ++at) {
    const size_t start = screen.rfind('\n', at) + 1;
    if (at - start <= 4) return screen.substr(start, screen.find('\n', at) - start);
  }
  return "";
}

TEST(ScreenLines, UndoCopyInsertDeleteSetAndFindThenSave) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " LINES", dir.path, 132, 43);
  // Keys act in the order typed: each step waits only for what it shows.
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("F7 insert")) << "the hint row names the line keys\n" << s.Screen();

  // A name typed over, and taken back: no "*" after the file name.
  s.Type("WRONG");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("LINES.CLN *")) << s.Screen();
  s.Keys({"C-z"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN  undone: Name on line 01")) << s.Screen();
  EXPECT_NE(Channel(s.Screen(), "01").find("DISPATCH"), std::string::npos) << s.Screen();

  // Channel 03 copied to 08.
  s.Keys({"Down", "Down"});
  s.Keys({"F5"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN  line 03 copied")) << s.Screen();
  s.Keys({"Down", "Down", "Down", "Down", "Down"});
  s.Keys({"F6"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN *  line 08 pasted")) << s.Screen();
  EXPECT_NE(Channel(s.Screen(), "08").find("RPT-1"), std::string::npos) << s.Screen();

  // A blank line inserted at 02, then 05-06 marked and deleted.
  s.Keys({"Up", "Up", "Up", "Up", "Up", "Up", "F7"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN *  line 02 inserted")) << s.Screen();
  s.Keys({"Down", "Down", "Down", "F3", "Down", "F8"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN *  lines 05-06 deleted")) << s.Screen();

  // Pwr set on lines 01-04 with one question.
  s.Keys({"Up", "Up", "Up", "Up", "Up", "Right", "Right", "Right", "Right", "Right", "F3", "Down",
          "Down", "Down", "Space"});
  ASSERT_TRUE(s.WaitForStatus("set Pwr to Low on lines 01-04?")) << s.Screen();
  s.Keys({"y"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN *  Pwr set to Low on lines 01-04")) << s.Screen();

  // A name on line 10, found from the first line ignoring case.
  s.Keys({"Left", "Left", "Left", "Left", "Left", "Down", "Down", "Down", "Down", "Down", "Down"});
  s.Type("RPT-2");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("RPT-2")) << s.Screen();
  s.Keys({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "C-f"});
  ASSERT_TRUE(s.WaitForStatus("Find:")) << s.Screen();
  s.Type("rpt-2");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitForStatus("LINES.CLN *  found rpt-2 on line 10")) << s.Screen();

  // Saved, the sheet shows every step.
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"f", "Load file"}, {"s", "FILE:"}})) << s.Screen();
  s.Keys({"Enter"});
  const std::string path = dir.path + "/LINES.CLN";
  ASSERT_TRUE(WaitUntil([&] { return !ReadFile(path).empty(); })) << s.Screen();
  ASSERT_TRUE(s.WaitGone("FILE:")) << s.Screen();
  std::string sheet;
  ASSERT_EQ(RunCommand(ShellQuote(LMR_PROGRAM) + " --sheet " + ShellQuote(path), &sheet), 0);
  const std::string want[] = {
      "| 01 |DISPATCH|151.62500| 67.0|   <-    | <-  |Low |",
      "| 02 |        |INHIBIT  |OFF  |   <-    | <-  |Low |",
      "| 03 |YARD    |154.57000| 88.5|   <-    | <-  |Low |",
      "| 04 |RPT-1   |158.73000|100.0|153.93000| <-  |Low |",
      "| 05 |        |INHIBIT  |OFF  |   <-    | <-  |High|",
      "| 07 |RPT-1   |158.73000|100.0|153.93000| <-  |High|",
      "| 08 |        |INHIBIT  |",
      "| 10 |  RPT-2 |INHIBIT  |",
  };
  for (const std::string& line : want)
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
  s.Keys({"q"});
  ASSERT_TRUE(s.WaitForExit()) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
