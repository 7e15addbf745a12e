// The installed layout: the program finds its data files under share/ and
// the fleet program under libexec/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

TEST(Install, InstalledProgramFindsItsDataFiles) {
  TempDir prefix;
  TempDir elsewhere;
  ASSERT_EQ(RunCommand("cmake --install " + ShellQuote(LMR_BINARY_DIR) + " --prefix " +
                       ShellQuote(prefix.path) + " >/dev/null"),
            0);
  namespace fs = std::filesystem;
  EXPECT_TRUE(fs::exists(prefix.path + "/share/lmrconfig/lmrconfig.OVL"));
  EXPECT_TRUE(fs::exists(prefix.path + "/share/lmrconfig/lmrconfig.INI"));
  EXPECT_TRUE(fs::exists(prefix.path + "/share/man/man1/lmrconfig.1"));
  EXPECT_TRUE(fs::exists(prefix.path + "/share/lmrconfig/examples/fleet-dispatch.cln"));
  EXPECT_TRUE(fs::exists(prefix.path + "/bin/radio-sim"));
  EXPECT_TRUE(fs::exists(prefix.path + "/libexec/lmrconfig/lmrconfig-fleet"));
  EXPECT_FALSE(fs::exists(prefix.path + "/bin/lmrconfig-fleet"));
  std::string out;
  EXPECT_EQ(RunCommand("cd " + ShellQuote(elsewhere.path) + " && " +
                           ShellQuote(prefix.path + "/bin/lmrconfig") + " --sheet",
                       &out),
            0);
  EXPECT_NE(out.find("LMR-24 Channels"), std::string::npos) << out.substr(0, 400);

  // Started by a relative link of another name, it still finds them beside
  // the executable and by its own name.
  fs::create_symlink(prefix.path + "/bin/lmrconfig", elsewhere.path + "/lmr");
  EXPECT_EQ(RunCommand("cd " + ShellQuote(elsewhere.path) + " && ./lmr --sheet", &out), 0);
  EXPECT_NE(out.find("LMR-24 Channels"), std::string::npos) << out.substr(0, 400);

  // A fleet job runs in the fleet program, on the front's definition: the
  // manifest's column is checked against its keys.
  std::ofstream(elsewhere.path + "/fleet.csv") << "unit,no-such-key\nA-01,1\n";
  EXPECT_EQ(
      RunCommand("cd " + ShellQuote(elsewhere.path) + " && " +
                     ShellQuote(prefix.path + "/bin/lmrconfig") + " --fleet=fleet.csv " +
                     ShellQuote(prefix.path + "/share/lmrconfig/examples/fleet-dispatch.cln") +
                     " --ports=/dev/null 2>&1",
                 &out),
      2);
  EXPECT_NE(out.find("no-such-key"), std::string::npos) << out;

  // Without the fleet program the front says so, and where it belongs.
  fs::remove(prefix.path + "/libexec/lmrconfig/lmrconfig-fleet");
  EXPECT_EQ(
      RunCommand("cd " + ShellQuote(elsewhere.path) + " && " +
                     ShellQuote(prefix.path + "/bin/lmrconfig") + " --fleet-status=fleet.csv 2>&1",
                 &out),
      2);
  EXPECT_NE(out.find("lmrconfig-fleet is missing"), std::string::npos) << out;
}

}  // namespace
}  // namespace lmr::e2e
