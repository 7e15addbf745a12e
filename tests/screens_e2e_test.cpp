/*
 * Runs the program in tmux and checks that its menus lead to the expected screens at both sizes
 * and that it exits, or that it asks for more room when the window is too short.
 */
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// Opens the top menu with Esc, walks to every screen through the screens
// menu and leaves, at two terminal sizes.
void WalkEveryScreen(int cols, int rows) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, cols, rows);
  ASSERT_TRUE(s.WaitFor("NONAME.CLN")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  // The channel screen comes last, so the walk ends on the screen it started from.
  const struct {
    const char* key;
    const char* shows;
  } screens[] = {{"t", "Code"}, {"a", "Call"}, {"k", "Key"}, {"g", "General"}, {"c", "DISPATCH"}};
  for (const auto& screen : screens) {
    ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"s", "Code Table"}})) << s.Screen();
    s.Keys({screen.key});
    EXPECT_TRUE(s.WaitFor(screen.shows)) << screen.key << "\n" << s.Screen();
  }
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
  // Nothing was edited on the way, so quitting asks no question about unsaved changes.
  s.Keys({"q"});
  EXPECT_TRUE(s.WaitForExit()) << s.Screen();
  EXPECT_TRUE(s.WaitFor("PROGRAM-EXITED 0"));
}

TEST(Screens, WalkEveryScreenAt80x25) {
  WalkEveryScreen(80, 25);
}

TEST(Screens, WalkEveryScreenAt132x43) {
  WalkEveryScreen(132, 43);
}

TEST(Screens, TooSmallTerminalSaysSo) {
  TempDir dir;
  // The width is just enough and the height one row short, so the height alone brings up the
  // message.
  TmuxSession s(ShellQuote(LMR_PROGRAM), dir.path, 80, 24);
  EXPECT_TRUE(s.WaitFor("needs a terminal of at least 80 x 25")) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
