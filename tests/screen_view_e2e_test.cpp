// The screen program on a terminal larger than 80 x 25, and what the status
// line says about the image, in tmux.
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

TEST(ScreenView, At132x43AllChannelsAreVisible) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 132, 43);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.WaitFor(" 24 ")) << s.Screen();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find(" 01 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("5-tone"), std::string::npos) << "more columns too:\n" << screen;
}

}  // namespace
}  // namespace lmr::e2e
