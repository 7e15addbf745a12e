// What the screen says about a field's values, as a user meets it in tmux:
// F1 gives the range and the channel name's third-column start, and a
// number beyond the range says what it was stored as.
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

TEST(FieldValues, HelpGivesTheRangeAndAClampedValueSaysWhereItWent) {
  TempDir dir;
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " VALUES", dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  // The channel name: typing starts in the third column.
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("third column")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("Values   up to 8 characters")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitGone("third column")) << s.Screen();
  // The receive frequency: its range, then a value above it.
  ASSERT_TRUE(s.KeysMovingCursor({"Right"})) << s.Screen();
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("Values   0 to 799.995 MHz, 5 or 6.25 kHz step")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitGone("Values")) << s.Screen();
  ASSERT_TRUE(s.TypeMovingCursor("1200")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitForStatus("1200: the highest is 799.99500")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("799.99500")) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
