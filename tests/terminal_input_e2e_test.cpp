// Keys as today's terminals deliver them: pasted text, bursts of keys, and a
// window too small for the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// The screen line that holds text ("" when none does).
std::string LineWith(const std::string& screen, const std::string& text) {
  size_t at = screen.find(text);
  if (at == std::string::npos) return "";
  size_t start = screen.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return screen.substr(start, screen.find('\n', at) - start);
}

TEST(TerminalInput, APastedFrequencyIsStoredWhole) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();  // channel 1's receive frequency
  s.Paste("145.125");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("145.12500")) << s.Screen();
  const std::string line = LineWith(s.Screen(), "145.12500");
  EXPECT_NE(line.find("DISPATCH"), std::string::npos) << line;
  EXPECT_NE(line.find("<-"), std::string::npos) << "the transmit side followed: " << line;
}

TEST(TerminalInput, APastedPathIsStoredWhole) {
  TempDir dir;
  std::filesystem::create_directory(dir.path + "/fleet-b");
  const std::string target = dir.path + "/fleet-b/unit-7.cln";
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"f", "Save file"}, {"s", "FILE:"}})) << s.Screen();
  s.Paste(target);
  s.Keys({"Enter"});
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(target); })) << s.Screen();
}

// Pasted text goes into inputs only: pasted into the yes/no box it does not
// answer it, and unsaved changes stay.
TEST(TerminalInput, APasteDoesNotAnswerTheYesNoBox) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  ASSERT_TRUE(s.TypeMovingCursor("146.5")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("146.50000")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
  s.Keys({"q"});
  ASSERT_TRUE(s.WaitFor("Sure?")) << s.Screen();
  s.Paste("y\ryes\r");
  s.Keys({"n"});
  ASSERT_TRUE(s.WaitGone("Sure?")) << s.Screen();
  ASSERT_TRUE(s.Running()) << s.Screen();
  s.Keys({"Escape"});  // the menu closes over the edit screen, the change still there
  EXPECT_TRUE(s.WaitFor("146.50000")) << s.Screen();
}

TEST(TerminalInput, TenKeysInABurstAllAct) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  s.Burst({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Q",
           "Enter"});
  ASSERT_TRUE(s.WaitFor("Q ")) << s.Screen();  // the name typed on the row the keys reached
  const std::string screen = s.Screen();
  EXPECT_NE(LineWith(screen, " 11 ").find('Q'), std::string::npos) << screen;
  EXPECT_EQ(LineWith(screen, " 02 ").find('Q'), std::string::npos) << screen;
}

TEST(TerminalInput, AWindowTooSmallSaysHowToLeave) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 24);
  ASSERT_TRUE(s.WaitFor("at least 80 x 25; this one is 80 x 24")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("press Ctrl-C to leave")) << s.Screen();
  s.Keys({"C-c"});
  EXPECT_TRUE(s.WaitForExit()) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
