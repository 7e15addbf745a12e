// A status message too long for an 80-column status line is shown whole
// above it until the next key, and the status line keeps a short form.
#include <gtest/gtest.h>

#include <sstream>

#include "link/radio_sim_fixture.h"
#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// The screen's rows above the status line, joined by blanks and trimmed.
std::string RowsAboveStatus(const std::string& screen, int count) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  std::string joined;
  for (int i = static_cast<int>(rows.size()) - 1 - count; i + 1 < static_cast<int>(rows.size());
       ++i) {
    if (i < 0) continue;
    std::string row = rows[static_cast<size_t>(i)];
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    joined += (joined.empty() ? "" : " ") + row;
  }
  return joined;
}

TEST(ScreenMessages, ALongFailureIsShownWholeUntilTheNextKey) {
  TempDir dir;
  SimulatedRadio radio(
      {"--fast", "--fault=echo-no-reply", LMR_SOURCE_DIR "/examples/site-b-uhf.cln"});
  ASSERT_FALSE(radio.port().empty());
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --com1=" + ShellQuote(radio.port()), dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Screens"}, {"r", "Identity"}})) << s.Screen();
  s.Keys({"s"});
  ASSERT_TRUE(s.WaitForStatus("ERROR: Radio transfer failed ")) << s.Screen();
  // The whole of it, advice and all, on the rows above; nothing is cut.
  std::string above;
  EXPECT_TRUE(WaitUntil([&] {
    above = RowsAboveStatus(s.Screen(), 3);
    return above.find("the radio does not answer") != std::string::npos &&
           above.find("clone mode") != std::string::npos;
  })) << s.Screen();
  EXPECT_NE(above.find("ERROR: Radio transfer failed - "), std::string::npos) << above;
  s.Keys({"Down"});  // the next key takes it away
  EXPECT_TRUE(s.WaitGone("clone mode")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("SITE-B")) << s.Screen();
}

}  // namespace
}  // namespace lmr::e2e
