// The installed layout: the program finds its data files under share/.
#include <gtest/gtest.h>

#include <filesystem>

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
  std::string out;
  EXPECT_EQ(RunCommand("cd " + ShellQuote(elsewhere.path) + " && " +
                           ShellQuote(prefix.path + "/bin/lmrconfig") + " --sheet",
                       &out),
            0);
  EXPECT_NE(out.find("LMR-24 Channels"), std::string::npos) << out.substr(0, 400);
}

}  // namespace
}  // namespace lmr::e2e
