// Editing on the channel screen and receiving / sending from the screen
// program, as a user does it, in tmux.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/radio_sim_fixture.h"
#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// The data digits of the clone file line for address (4 hex digits).
std::string DataLine(const std::string& text, const std::string& address) {
  size_t at = text.find("\n" + address + "10");
  if (at == std::string::npos) return "";
  return text.substr(at + 7, 32);
}

TEST(ScreenEdit, ReceiveFrequencyToneStepAndSave) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " EDIT", dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("EDIT.CLN")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("DISPATCH"));
  // Channel 1's receive frequency; its transmit shows the link mark.
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  ASSERT_TRUE(s.TypeMovingCursor("146.52")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("146.52000")) << s.Screen();
  std::string screen = s.Screen();
  std::string line = screen.substr(screen.find("146.52000") - 20, 60);
  EXPECT_NE(line.find("<-"), std::string::npos) << "the transmit side followed: " << line;
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  s.Keys({"Space"});  // the receive tone steps from 67.0 to the next tone
  ASSERT_TRUE(s.WaitFor(" 69.3")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"f", "Load file"}, {"s", "FILE:"}})) << s.Screen();
  s.Keys({"Enter"});  // a new file: saved without a question
  const std::string path = dir.path + "/EDIT.CLN";
  ASSERT_TRUE(WaitUntil([&] { return !ReadFile(path).empty(); })) << s.Screen();
  ASSERT_TRUE(s.WaitGone("FILE:")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
  s.Keys({"q"});
  ASSERT_TRUE(s.WaitForExit()) << s.Screen();
  const std::string saved = ReadFile(path);
  // 146.52 MHz is step 29304 (0x07278) of the 5 kHz grid; tone 69.3 is
  // number 2. Transmit, 4 bytes on, followed both.
  EXPECT_EQ(DataLine(saved, "0060").substr(0, 16), "0727800207278002") << saved;
}

TEST(ScreenRadio, ReceiveThenSendAgainstTheSimulator) {
  TempDir dir;
  const std::string received = dir.path + "/received.cln";
  // The radio holds another image than the default one, so the screen shows
  // when the receive has replaced it.
  SimulatedRadio sim(
      {"--fast", "--received=" + received, LMR_SOURCE_DIR "/examples/site-b-uhf.cln"});
  const std::string& port = sim.port();
  ASSERT_FALSE(port.empty());
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --com1=" + ShellQuote(port), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"r", "Identity"}})) << s.Screen();
  s.Keys({"i"});  // the radio's identity, shown until a key
  EXPECT_TRUE(s.WaitFor("Option: ")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Version: 1.0")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitGone("Version: 1.0")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"r", "Identity"}})) << s.Screen();
  s.Keys({"r"});  // receive: the image is clean, so no question
  ASSERT_TRUE(s.WaitFor("SITE-B1")) << s.Screen();
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  ASSERT_TRUE(s.TypeMovingCursor("453.5")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Enter", "453.50000"}, {"Escape", "Screens"}, {"r", "Identity"}}))
      << s.Screen();
  s.Keys({"s"});  // send; a key while it runs would cancel it
  ASSERT_TRUE(s.WaitForStatus("programmed and verified")) << s.Screen();  // back from the send
  EXPECT_FALSE(ReadFile(received).empty());
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
  s.Keys({"q"});
  ASSERT_TRUE(s.WaitFor("Sure?")) << s.Screen();  // unsaved changes: the question
  s.Keys({"y"});
  ASSERT_TRUE(s.WaitForExit()) << s.Screen();

  // 453.5 MHz is step 90700 (0x1624C) on the 5 kHz grid.
  EXPECT_EQ(DataLine(ReadFile(received), "0060").substr(0, 5), "1624C") << ReadFile(received);
}

}  // namespace
}  // namespace lmr::e2e
