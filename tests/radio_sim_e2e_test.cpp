// The radio simulator as the program's commands meet it: --once, --help and
// the bench.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/radio_sim_fixture.h"
#include "testing/child_process.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

constexpr const char* kDefaultImage = LMR_BINARY_DIR "/lmrconfig.INI";

// Runs the program with args; its exit status, and its output in out.
int RunProgram(std::vector<std::string> args, std::string& out) {
  args.insert(args.begin(), LMR_PROGRAM);
  ChildProcess program;
  if (StartChild(args, program) != 0) return -1;
  out.clear();
  for (std::string line; ReadChildLine(program, line, 30000);) out += line + "\n";
  return WaitChild(program);
}

TEST(RadioSimOnce, ServesOneCommandOfEachKindThenEnds) {
  TempDirectory temp;
  const std::string file = temp.path + "/radio.cln";
  const struct {
    const char* name;
    std::vector<std::string> args;
  } commands[] = {
      {"identify", {"--identify"}},
      {"read", {"--read", file}},
      // Identify, backup, send and read-back, each on its own opening.
      {"write",
       {"--write=" LMR_SOURCE_DIR "/examples/fleet-dispatch.cln",
        "--backup-dir=" + temp.path + "/backups"}},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    SimulatedRadio sim({"--fast", "--once", kDefaultImage});
    ASSERT_FALSE(sim.port().empty());
    std::vector<std::string> args = {"--com1=" + sim.port()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(RunProgram(args, out), 0) << out;
    EXPECT_EQ(sim.Wait(), 0);  // it ends by itself once the program let go
  }
}

TEST(RadioSimOptions, HelpIsAnAnswerAndAnUnknownOptionIsNot) {
  const struct {
    const char* option;
    int status;
    const char* first_line;  // on standard output
  } cases[] = {
      {"--help", 0, "usage: radio-sim"},
      {"--no-such-option", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    ChildProcess sim;
    // Its first line is the answer, where a started radio would give its port.
    const std::string line = StartRadioSim({c.option}, sim);
    EXPECT_EQ(line.rfind(c.first_line, 0), 0u) << line;
    EXPECT_EQ(WaitChild(sim), c.status);
  }
}

TEST(RadioSimBench, ARefusedRadioLeavesAndTheNextComes) {
  for (const char* fault : {"wrong-model", "unknown-type"}) {
    SCOPED_TRACE(fault);
    SimulatedRadio sim(
        {"--fast", std::string("--bench=R1:") + fault + ",R2", "--bench-pause=0", kDefaultImage});
    const std::string& port = sim.port();
    ASSERT_FALSE(port.empty());
    std::string out;
    EXPECT_EQ(RunProgram({"--com1=" + port, "--identify"}, out), 1) << out;
    EXPECT_EQ(RunProgram({"--com1=" + port, "--identify"}, out), 0) << out;
    EXPECT_NE(out.find("Name: R2"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace lmr
