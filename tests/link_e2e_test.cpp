// The batch commands of the real program against the radio simulator.
#include <gtest/gtest.h>

#include <filesystem>

#include "link/radio_sim_fixture.h"
#include "testing/child_process.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

class LinkBatchE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(port_.empty()); }

  // Runs the program with args; its exit status and first output line.
  int Run(std::vector<std::string> args, std::string* first_line = nullptr) {
    args.insert(args.begin(), LMR_PROGRAM);
    ChildProcess program;
    if (StartChild(args, program) != 0) return -1;
    std::string line;
    if (ReadChildLine(program, line, 10000) && first_line != nullptr) *first_line = line;
    return WaitChild(program);
  }

  // Unique per run, so parallel runs of the same test never share it.
  TempDirectory temp_;
  const std::filesystem::path dir_{temp_.path};
  SimulatedRadio sim_{{"--fast", LMR_BINARY_DIR "/lmrconfig.INI"}};
  const std::string port_ = sim_.port();
};

TEST_F(LinkBatchE2eTest, IdentifyReadAndWriteThroughThePortsGiven) {
  std::string line;
  EXPECT_EQ(Run({"--com2=" + port_, "/2", "--identify"}, &line), 0);
  EXPECT_EQ(line.rfind("Name: ", 0), 0u) << line;
  std::string file = (dir_ / "radio.cln").string();
  EXPECT_EQ(Run({"--com1=" + port_, "--read", file}), 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::string backups = (dir_ / "backups").string();
  EXPECT_EQ(Run({"--com1=" + port_, "--backup-dir=" + backups, "--write=" + file}, &line), 0);
  EXPECT_EQ(line.rfind("backup saved as " + backups + "/LMR-24_FLEET-2417-", 0), 0u) << line;
  EXPECT_EQ(Run({"--com1=" + port_, "--no-backup", "--write=" + file}, &line), 0);
  EXPECT_EQ(line.rfind("programmed and verified LMR-24 FLEET (LMR-24) in ", 0), 0u) << line;
}

TEST_F(LinkBatchE2eTest, ListPortsOpensNoneAndEndsWithStatus0) {
  EXPECT_EQ(Run({"--list-ports"}), 0);
}

TEST_F(LinkBatchE2eTest, APortThatCannotBeOpenedFailsWithStatus1) {
  EXPECT_EQ(Run({"--com1=" + (dir_ / "ttyNONE").string(), "--identify"}), 1);
}

}  // namespace
}  // namespace lmr
