// The screen program on a terminal larger than 80 x 25, and what the status
// line says about the image, in tmux.
#include <gtest/gtest.h>

#include <fstream>

#include "link/radio_sim_fixture.h"
#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// The bottom row of the screen.
std::string StatusLine(const TmuxSession& s) {
  std::string screen = s.Screen();
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  return screen.substr(screen.rfind('\n') + 1);
}

TEST(ScreenView, At132x43AllChannelsAreVisible) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 132, 43);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.WaitFor(" 24 ")) << s.Screen();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find(" 01 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("5-tone"), std::string::npos) << "more columns too:\n" << screen;
}

TEST(ScreenView, F1OpensTheHelpOfTheFieldAndAKeyClosesIt) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();  // a receive frequency
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("Frequency")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("inhibit the channel")) << s.Screen();
  s.Keys({"Escape"});  // closes the box only
  ASSERT_TRUE(s.WaitGone("inhibit the channel")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Screens"), std::string::npos) << "no menu:\n" << s.Screen();
  s.Keys({"?"});  // a frequency takes no "?": help again
  ASSERT_TRUE(s.WaitFor("inhibit the channel")) << s.Screen();
  s.Keys({"Space"});  // closes the box and acts: the channel is inhibited
  ASSERT_TRUE(s.WaitGone("inhibit the channel")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("DISPATCH\u2551INHIBIT")) << s.Screen();
}

TEST(ScreenView, ARefusedEntryShowsItsReasonAndChangesNothing) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH\u2551151.62500")) << s.Screen();
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  s.Type("156.8031");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitForStatus("156.8031: not on the 5 or 6.25 kHz step")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("DISPATCH\u2551151.62500")) << s.Screen();
  EXPECT_EQ(StatusLine(s).find('*'), std::string::npos) << "still unchanged";
  s.Keys({"Left"});  // the next key: the reason goes
  EXPECT_TRUE(s.WaitForStatus("NONAME.CLN")) << s.Screen();
}

TEST(ScreenView, TheUnsavedChangesMarkComesAndGoes) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " MARK", dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.WaitForStatus("MARK.CLN")) << s.Screen();
  EXPECT_EQ(StatusLine(s).find('*'), std::string::npos) << StatusLine(s);
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  s.Keys({"Space"});  // the receive frequency: inhibit
  ASSERT_TRUE(s.WaitForStatus("MARK.CLN *")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"f", "Save file"}, {"s", "FILE:"}})) << s.Screen();
  s.Keys({"Enter"});  // a new file: saved without a question
  ASSERT_TRUE(WaitUntil([&] { return !ReadFile(dir.path + "/MARK.CLN").empty(); }));
  ASSERT_TRUE(WaitUntil([&] { return StatusLine(s).find('*') == std::string::npos; }))
      << StatusLine(s);
  EXPECT_EQ(StatusLine(s).rfind("MARK.CLN", 0), 0u) << StatusLine(s);
}

// After a receive, the image is another radio's: the save prompt proposes a
// name made from the radio's name text, not the file loaded before.
TEST(ScreenView, AfterAReceiveTheSaveProposesTheRadiosName) {
  TempDir dir;
  SimulatedRadio radio({"--fast", LMR_SOURCE_DIR "/examples/site-b-uhf.cln"});
  ASSERT_FALSE(radio.port().empty());
  std::ofstream(dir.path + "/SITE_B_UHF.CLN") << "taken\n";
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " UNIT1 --com1=" + ShellQuote(radio.port()), dir.path, 80,
                25);
  ASSERT_TRUE(s.WaitForStatus("UNIT1.CLN")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"r", "Identity"}})) << s.Screen();
  s.Keys({"r"});  // receive: the image is clean, so no question
  ASSERT_TRUE(s.WaitFor("SITE-B1")) << s.Screen();
  ASSERT_TRUE(s.WaitForStatus("SITE_B_UHF-2.CLN")) << "a name of its own:\n" << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"f", "Save file"}})) << s.Screen();
  s.Keys({"s"});
  EXPECT_TRUE(s.WaitFor("FILE: SITE_B_UHF-2.CLN")) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
