// Editing on the channel screen and receiving / sending from the screen
// program, as a user does it, in tmux.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/tty.h"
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
  s.Keys({"Right"});  // channel 1's receive frequency; its transmit shows the link mark
  s.Type("146.52");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("146.52000")) << s.Screen();
  std::string screen = s.Screen();
  std::string line = screen.substr(screen.find("146.52000") - 20, 60);
  EXPECT_NE(line.find("<-"), std::string::npos) << "the transmit side followed: " << line;
  s.Keys({"Right", "Space"});  // the receive tone steps from 67.0 to the next tone
  ASSERT_TRUE(s.WaitFor(" 69.3")) << s.Screen();
  s.Keys({"Escape", "f", "s"});
  ASSERT_TRUE(s.WaitFor("FILE:")) << s.Screen();
  s.Keys({"Enter"});  // a new file: saved without a question
  s.Keys({"Escape", "q"});
  ASSERT_TRUE(s.WaitForExit()) << s.Screen();
  const std::string saved = ReadFile(dir.path + "/EDIT.CLN");
  // 146.52 MHz is step 29304 (0x07278) of the 5 kHz grid; tone 69.3 is
  // number 2. Transmit, 4 bytes on, followed both.
  EXPECT_EQ(DataLine(saved, "0060").substr(0, 16), "0727800207278002") << saved;
}

// The simulator, stopped however the test ends.
struct Simulator {
  ChildProcess child;
  ~Simulator() { StopChild(child); }
};

TEST(ScreenRadio, ReceiveThenSendAgainstTheSimulator) {
  TempDir dir;
  const std::string received = dir.path + "/received.cln";
  Simulator simulator;
  ChildProcess& sim = simulator.child;
  ASSERT_EQ(StartChild({LMR_RADIO_SIM, "--fast", "--name=FIELD UNIT 7", "--received=" + received,
                        LMR_SOURCE_DIR "/data/lmrconfig.INI"},
                       sim),
            0);
  std::string port;
  ASSERT_TRUE(ReadChildLine(sim, port, 10000));
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --com1=" + ShellQuote(port), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("NONAME.CLN")) << s.Screen();
  s.Keys({"Escape", "r", "i"});  // the radio's identity
  EXPECT_TRUE(s.WaitFor("Option: ")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("Version: 1.0")) << s.Screen();
  s.Keys({"Escape"});
  s.Keys({"Escape", "r", "r"});  // receive: the image is clean, so no question
  EXPECT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  s.Keys({"Right"});
  s.Type("147");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("147.00000")) << s.Screen();
  s.Keys({"Escape", "r", "s"});  // send
  // Keys typed while the send runs are its Esc test's: wait for its end.
  for (int i = 0; i < 200; ++i) {
    if (!DataLine(ReadFile(received), "0060").empty() &&
        s.Screen().find("Sending") == std::string::npos) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  s.Keys({"Escape", "q"});
  ASSERT_TRUE(s.WaitFor("Sure?")) << s.Screen();  // unsaved changes: the question
  s.Keys({"y"});
  ASSERT_TRUE(s.WaitForExit()) << s.Screen();
  // 147 MHz is step 29400 (0x072D8) on the 5 kHz grid.
  EXPECT_EQ(DataLine(ReadFile(received), "0060").substr(0, 5), "072D8") << ReadFile(received);
}

}  // namespace
}  // namespace lmr::e2e
