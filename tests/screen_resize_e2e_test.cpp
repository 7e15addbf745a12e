// A resize paints whatever is showing as a fresh start at the new size shows
// it: the size message, an edit screen, a menu, a box, a prompt on the status
// line and a transfer, through
// 80 x 24, 80 x 25 and 132 x 43 and back.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "link/radio_sim_fixture.h"
#include "tmux_session.h"

namespace lmr::e2e {
namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;

struct Size {
  int cols;
  int rows;
};
constexpr Size kSizes[] = {{80, 25}, {132, 43}, {80, 25}, {80, 24}, {80, 25}};
constexpr const char* kSizeMessage = "Make the window larger";
constexpr const char* kTitle = "LMR-24 Programmer";

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// The screen once a frame is complete: the state's text is there and the
// status line, drawn last, ends in the title, or begins with the state's text
// when that is a prompt drawn over it.
std::string Settled(const TmuxSession& s, const std::string& shows) {
  std::string screen;
  WaitUntil([&] {
    screen = s.Screen();
    const std::vector<std::string> rows = Rows(screen);
    if (screen.find(shows) == std::string::npos || rows.empty()) return false;
    return shows == kSizeMessage || rows.back().find(kTitle) != std::string::npos ||
           rows.back().rfind(shows, 0) == 0;
  });
  return screen;
}

class ScreenResize : public ::testing::Test {
 protected:
  // A fresh start at size, taken to the state steps lead to.
  const std::string& Reference(const Steps& steps, Size size) {
    std::string key = std::to_string(size.cols) + "x" + std::to_string(size.rows);
    for (const auto& [k, shows] : steps) key += " " + k;
    if (size.rows < 25) key = "small";
    auto it = references_.find(key);
    if (it != references_.end()) return it->second;
    TmuxSession fresh(ShellQuote(LMR_PROGRAM), dir_.path, size.cols, size.rows);
    std::string shows = size.rows < 25 ? kSizeMessage : "DISPATCH";
    if (size.rows >= 25) {
      EXPECT_TRUE(fresh.WaitFor(shows)) << fresh.Screen();
      EXPECT_TRUE(fresh.Steps(steps)) << fresh.Screen();
      if (!steps.empty()) shows = steps.back().second;
    }
    return references_[key] = Settled(fresh, shows);
  }

  // Waits until the screen is the reference, or says how it differs.
  void ExpectLike(const TmuxSession& s, const std::string& reference, const std::string& what) {
    std::string screen;
    const bool same = WaitUntil([&] { return (screen = s.Screen()) == reference; });
    EXPECT_TRUE(same) << what << ", after the resize:\n"
                      << screen << "a fresh start:\n"
                      << reference;
  }

  TempDir dir_;
  std::map<std::string, std::string> references_;
};

TEST_F(ScreenResize, EveryStateIsPaintedAsAFreshStartAtTheNewSize) {
  const struct {
    const char* name;
    Steps steps;
  } states[] = {
      {"the edit screen", {}},
      {"a menu", {{"Escape", "Screens"}}},
      {"a help box", {{"Right", "DISPATCH"}, {"F1", "inhibit the channel"}}},
      {"the file prompt", {{"Escape", "Screens"}, {"f", "Save file"}, {"s", "FILE: NONAME"}}},
      {"the file list",
       {{"Escape", "Screens"}, {"f", "Load file"}, {"l", "FILE: *.CLN"}, {"Enter", ".."}}},
      {"the find prompt", {{"C-f", "Find:"}, {"D", "Find: D"}}},
      {"a question",
       {{"Right", "DISPATCH"},
        {"Space", "NONAME.CLN *"},
        {"Escape", "Screens"},
        {"q", "will be lost"}}},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    // Most windows open at 80 x 24: the size message first.
    TmuxSession s(ShellQuote(LMR_PROGRAM), dir_.path, 80, 24);
    ASSERT_TRUE(s.WaitFor(kSizeMessage)) << s.Screen();
    bool first = true;
    for (const Size size : kSizes) {
      s.Resize(size.cols, size.rows);
      if (first) {
        ExpectLike(s, Reference({}, size), "grown out of the size message");
        ASSERT_TRUE(s.Steps(state.steps)) << s.Screen();
        first = false;
        continue;
      }
      ExpectLike(s, Reference(state.steps, size),
                 std::to_string(size.cols) + " x " + std::to_string(size.rows));
    }
  }
}

// A send takes long enough at the radio's speed to be resized while it runs:
// the menus it was started from stay painted, the status line keeps its
// progress on the new last row, and the hint says how to stop it.
TEST_F(ScreenResize, ATransferKeepsItsScreenAndItsProgress) {
  SimulatedRadio radio({LMR_SOURCE_DIR "/examples/site-b-uhf.cln"});
  ASSERT_FALSE(radio.port().empty());
  const Steps radio_menu = {{"Escape", "Screens"}, {"r", "Identity"}};
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --com1=" + ShellQuote(radio.port()), dir_.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps(radio_menu)) << s.Screen();
  s.Keys({"s"});
  ASSERT_TRUE(s.WaitForStatus("Backing up")) << s.Screen();
  for (const Size size : {Size{132, 43}, Size{80, 25}, Size{80, 24}, Size{80, 25}, Size{132, 43}}) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    s.Resize(size.cols, size.rows);
    if (size.rows < 25) {
      ASSERT_TRUE(s.WaitFor(kSizeMessage)) << s.Screen();
      continue;
    }
    const std::vector<std::string> reference = Rows(Reference(radio_menu, size));
    std::vector<std::string> rows;
    const bool same = WaitUntil([&] {
      rows = Rows(s.Screen());
      if (rows.size() != reference.size()) return false;
      const size_t above = size.rows > 25 ? 2 : 1;  // the hint row and the status line
      for (size_t r = 0; r + above < rows.size(); ++r) {
        if (rows[r] != reference[r]) return false;
      }
      const std::string& status = rows.back();
      const bool progress = status.rfind("Backing up", 0) == 0 || status.rfind("Sending", 0) == 0 ||
                            status.rfind("Verifying", 0) == 0;
      return progress && (above == 1 || rows[rows.size() - 2].rfind("Esc cancels", 0) == 0);
    });
    ASSERT_TRUE(same) << s.Screen();
  }
}

}  // namespace
}  // namespace lmr::e2e
