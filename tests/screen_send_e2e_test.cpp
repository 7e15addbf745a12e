// Radio, Send from the screen program against radios it must not write, in
// tmux: the status line keeps the error's message and says why after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/radio_sim_fixture.h"
#include "tmux_session.h"

namespace lmr::e2e {
namespace {

struct SendFaultCase {
  const char* name;
  std::vector<std::string> sim;
  const char* reason;
  bool type_n = false;  // run on a definition for type N radios
};

// The bundled definition and default image, made for type N radios only.
std::string TypeNArguments(const std::string& dir) {
  std::string definition = ReadFile(LMR_SOURCE_DIR "/data/lmrconfig.OVL");
  definition.replace(definition.find("\r\n@\r\n"), 5, "\r\nN\r\n");
  std::ofstream(dir + "/typeN.OVL", std::ios::binary) << definition;
  std::string image = ReadFile(LMR_SOURCE_DIR "/data/lmrconfig.INI");
  image.replace(image.find("\r\n#@"), 4, "\r\n#N");
  std::ofstream(dir + "/RADIO.CLN", std::ios::binary) << image;
  return " --definition=" + ShellQuote(dir + "/typeN.OVL") + " RADIO.CLN";
}

void PrintTo(const SendFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenSendFaultTest : public ::testing::TestWithParam<SendFaultCase> {};

TEST_P(ScreenSendFaultTest, StatusLineNamesTheReasonAndNothingIsSent) {
  const SendFaultCase& c = GetParam();
  TempDir dir;
  const std::string received = dir.path + "/received.cln";
  std::vector<std::string> sim_args = {"--fast", "--received=" + received};
  sim_args.insert(sim_args.end(), c.sim.begin(), c.sim.end());
  sim_args.push_back(LMR_SOURCE_DIR "/examples/site-b-uhf.cln");
  SimulatedRadio sim(sim_args);
  const std::string& port = sim.port();
  ASSERT_FALSE(port.empty());
  // Wide enough for the whole reason beside the message.
  std::string args = c.type_n ? TypeNArguments(dir.path) : "";
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --com1=" + ShellQuote(port) + args, dir.path, 140, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"r", "Identity"}})) << s.Screen();
  s.Keys({"s"});  // send; no key while it runs
  // The reason names the port it tried.
  ASSERT_TRUE(s.WaitForStatus("ERROR: Radio transfer failed - " + port + ": " + c.reason))
      << s.Screen();
  EXPECT_FALSE(std::filesystem::exists(received));  // the radio took no image
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/state/lmrconfig/backups"));
}

INSTANTIATE_TEST_SUITE_P(
    Radios, ScreenSendFaultTest,
    ::testing::Values(
        SendFaultCase{
            "no_answer",
            {"--fault=echo-no-reply"},
            "is the radio in clone mode? - the cable echoes but the radio does not answer"},
        SendFaultCase{"other_model",
                      {"--fault=wrong-model"},
                      "the radio is another model (model code 2416, this definition is for 2417)"},
        SendFaultCase{"unknown_type", {"--type=X"}, "the radio reports an unknown type letter 'X'"},
        SendFaultCase{"other_type",
                      {"--type=F"},
                      "the radio is of type F, but this definition is for type N radios",
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// A radio that keeps one block wrongly: the send happened, the read-back
// names the addresses, and the backup is named.
TEST(ScreenSend, AReadBackThatDiffersNamesTheAddressesAndTheBackup) {
  TempDir dir;
  SimulatedRadio sim({"--fast", "--fault=bad-store", LMR_SOURCE_DIR "/examples/site-b-uhf.cln"});
  ASSERT_FALSE(sim.port().empty());
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --com1=" + ShellQuote(sim.port()), dir.path, 200, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"r", "Identity"}})) << s.Screen();
  s.Keys({"s"});
  ASSERT_TRUE(s.WaitForStatus(
      "ERROR: Radio transfer failed - read back differs at 0x050 0x051 0x052 0x053"))
      << s.Screen();
  EXPECT_TRUE(s.WaitFor("; backup SITE_B_UHF-2417-")) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
