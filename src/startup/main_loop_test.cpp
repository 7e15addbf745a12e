#include "startup/main_loop.h"

#include <gtest/gtest.h>

#include "definition/bundled_definition_fixture.h"
#include "files/clone_file.h"
#include "menus/menus.h"
#include "platform/files.h"
#include "screen/keys.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

// The program on the bundled definition and default image, at its first
// screen, driven by scripted keys on the in-memory console.
struct MainLoop : ::testing::Test {
  Program p;
  MemoryConsole* console = nullptr;

  void SetUp() override {
    auto memory = std::make_unique<MemoryConsole>(80, 25);
    console = memory.get();
    p.console = std::move(memory);
    p.ui.console = p.console.get();
    p.def = AdjustedBundledDefinition();
    p.ui.messages = &p.def.messages;
    p.ui.status_title = p.def.status_title;
    ASSERT_EQ(LoadCloneFile(p.image, LMR_SOURCE_DIR "/data/lmrconfig.INI", p.def.model_code,
                            p.def.model_version, p.def.radio_type),
              0);
    p.settings.current_file = "NONAME.CLN";
    p.ui.menu_path = "61";
    StartViews(p);
    ShowScreen(p.ui, p.def, p.image, p.editor, 61);
    p.image.clean = true;
  }

  // Runs the loop on keys; true when the program left, false when the keys
  // ran out first.
  bool Run(const std::vector<KeyCode>& keys) {
    console->PushKeys(keys);
    try {
      RunMainLoop(p);
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }
  std::string Row(int row) const {
    std::string text;
    for (int c = 1; c <= p.ui.display.cols; ++c)
      text += static_cast<char>(p.ui.display.CharAt(row, c));
    return text;
  }
  bool ScreenHas(const std::string& text) const {
    for (int r = 1; r <= p.ui.display.rows; ++r) {
      if (Row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(MainLoop, EscOpensTheTopMenuOverTheScreen) {
  EXPECT_FALSE(Run({KeyEsc}));
  EXPECT_EQ(p.ui.menu_path, "6100");
  EXPECT_TRUE(ScreenHas("Screens"));
  EXPECT_TRUE(ScreenHas("153.93000")) << "the page stays under the menu";
}

TEST_F(MainLoop, LeavingACleanImageAsksNothing) {
  EXPECT_TRUE(Run({KeyEsc, "q"}));
}

TEST_F(MainLoop, LeavingWithChangesAsksAndNoReturnsToTheMenu) {
  p.image.clean = false;
  EXPECT_FALSE(Run({KeyEsc, "q"}));
  EXPECT_EQ(p.ui.menu_path, "61001415");
  EXPECT_FALSE(Run({"n"}));
  EXPECT_EQ(p.ui.menu_path, "6100");
  EXPECT_TRUE(Run({"q", "y"}));
}

// The question starts on No, so Enter alone keeps the image; the status
// line says what a yes would do, and the file name comes back after.
TEST_F(MainLoop, TheQuestionStartsOnNoAndSaysWhatIsAtStake) {
  p.image.clean = false;
  EXPECT_FALSE(Run({KeyEsc, "q"}));
  EXPECT_EQ(Row(25).rfind("unsaved changes to NONAME.CLN will be lost", 0), 0u) << Row(25);
  EXPECT_FALSE(Run({KeyEnter}));
  EXPECT_EQ(p.ui.menu_path, "6100");
  EXPECT_EQ(Row(25).rfind("NONAME.CLN *", 0), 0u) << Row(25);
  EXPECT_FALSE(Run({"r", "r"}));  // Radio, Receive
  EXPECT_EQ(Row(25).rfind("the image will be replaced by the radio's", 0), 0u) << Row(25);
}

// A load is one step: undone, the image and the file name before it come
// back, with no "*" (the bytes first loaded), and redone, the loaded file's.
TEST_F(MainLoop, AnUndoneLoadBringsBackTheImageAndItsFile) {
  const std::string path = LMR_SOURCE_DIR "/examples/site-b-uhf.cln";
  const CloneImage start = p.image;
  std::vector<KeyCode> keys = {KeyEsc, "f", "l"};
  for (int i = 0; i < 8; ++i) keys.push_back(KeyBackspace);
  for (char c : path) keys.emplace_back(1, c);
  keys.push_back(KeyEnter);
  EXPECT_FALSE(Run(keys));
  ASSERT_EQ(p.settings.current_file, path) << Row(25);
  ASSERT_NE(p.image.bytes, start.bytes);
  const CloneImage loaded = p.image;
  EXPECT_FALSE(Run({CtrlKey(26)}));
  EXPECT_EQ(p.image.bytes, start.bytes);
  EXPECT_EQ(p.settings.current_file, "NONAME.CLN");
  EXPECT_TRUE(p.image.clean);
  EXPECT_EQ(Row(25).rfind("NONAME.CLN  undone: SITE-B-UHF.CLN loaded", 0), 0u) << Row(25);
  EXPECT_FALSE(Run({CtrlKey(25)}));
  EXPECT_EQ(p.image.bytes, loaded.bytes);
  EXPECT_EQ(p.settings.current_file, path);
  EXPECT_TRUE(p.image.clean);
}

// A terminal taller than 25 rows shows the keys of where the user is on its
// next-to-last row; at 25 rows that row belongs to the screen.
TEST_F(MainLoop, AKeyHintOnTheSpareRow) {
  EXPECT_FALSE(Run({KeyDown}));
  EXPECT_EQ(Row(24).find("F1 help"), std::string::npos);
  console->SetSize(80, 30);
  EXPECT_FALSE(Run({KeyResize}));
  EXPECT_NE(Row(29).find("F1 help"), std::string::npos) << Row(29);
  EXPECT_FALSE(Run({KeyEsc}));
  EXPECT_NE(Row(29).find("Enter open"), std::string::npos) << Row(29);
}

// The hint row follows what has the keys.
TEST_F(MainLoop, TheHintRowSaysTheKeysOfWhatHasThem) {
  const struct {
    const char* what;
    std::vector<KeyCode> keys;
    const char* hint;
  } cases[] = {
      {"the edit screen", {}, "F1 help"},
      {"a menu", {KeyEsc}, "Enter open"},
      {"the file prompt", {KeyEsc, "f", "s"}, "Enter takes the name"},
      {"an input in it", {KeyEsc, "f", "s", "x"}, "Enter takes the name"},
      {"a list", {KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyEnter}, "Arrows choose"},
      {"a typed entry", {KeyRight, "1"}, "Enter confirms"},
      {"a help box", {KeyF1}, "Any key closes"},
      {"a question", {KeyEsc, "q"}, "Y yes"},
  };
  for (const auto& c : cases) {
    p = Program{};
    SetUp();
    p.image.clean = false;
    console->SetSize(80, 30);
    std::vector<KeyCode> keys = {KeyResize};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    EXPECT_FALSE(Run(keys)) << c.what;
    EXPECT_NE(Row(29).find(c.hint), std::string::npos) << c.what << ": " << Row(29);
  }
}

TEST_F(MainLoop, EveryScreenIsReachableThroughTheScreensMenu) {
  const struct {
    std::string key;
    std::string code;
    std::string text;  // something each screen's page shows
  } screens[] = {{"t", "62", "Code"},
                 {"a", "63", ""},
                 {"k", "64", ""},
                 {"g", "65", ""},
                 {"c", "61", "DISPATCH"}};
  for (const auto& s : screens) {
    EXPECT_FALSE(Run({KeyEsc, "s", s.key})) << s.key;
    EXPECT_EQ(p.ui.menu_path, s.code) << s.key;
    if (!s.text.empty()) {
      EXPECT_TRUE(ScreenHas(s.text)) << s.code;
    }
  }
  // The service screen is offered only in reserve mode.
  EXPECT_EQ(p.def.menus[3].item_count, 5);
}

TEST_F(MainLoop, ClosingAMenuRepaintsThePageUnderIt) {
  const std::string before = Row(5);
  EXPECT_FALSE(Run({KeyEsc, KeyEsc}));
  EXPECT_EQ(p.ui.menu_path, "61");
  EXPECT_EQ(Row(5), before);
}

TEST_F(MainLoop, UnboundExtendedKeyLeavesTheScreenAndReturnsToIt) {
  EXPECT_FALSE(Run({KeyF1, KeyDown}));
  EXPECT_EQ(p.ui.menu_path, "61");
  EXPECT_EQ(p.editor.views[1].current_line, p.def.screens[1].header.header_lines + 2);
}

TEST_F(MainLoop, ResizedTerminalIsMeasuredAndRepaintedInFull) {
  EXPECT_FALSE(Run({KeyEsc}));
  console->SetSize(100, 30);
  EXPECT_FALSE(Run({KeyResize}));
  EXPECT_EQ(p.ui.display.cols, 100);
  EXPECT_EQ(p.ui.display.rows, 30);
  EXPECT_EQ(p.ui.menu_path, "6100");
  EXPECT_TRUE(ScreenHas("Screens")) << "the menu is drawn again";
  EXPECT_TRUE(ScreenHas("153.93000")) << "and the page under it";
  EXPECT_EQ(Row(30).substr(0, 10), "NONAME.CLN") << "the status line moved to the new last row";
}

// A resize while a field is being typed repaints at once and keeps what is
// typed.
TEST_F(MainLoop, AResizeDuringAnEntryKeepsWhatIsTyped) {
  console->SetSize(100, 30);
  EXPECT_FALSE(Run({KeyRight, "1", "4", "6", KeyResize, ".", "5", KeyEnter}));
  EXPECT_EQ(p.ui.display.cols, 100);
  EXPECT_EQ(p.ui.display.rows, 30);
  EXPECT_TRUE(ScreenHas("146.50000"));
  EXPECT_EQ(Row(30).substr(0, 10), "NONAME.CLN") << "the status line moved to the new last row";
}

// A line in view on a tall terminal that a resize during its entry leaves
// below the screen is brought back into view once the entry ends.
TEST_F(MainLoop, TheCurrentLineStaysInViewWhenTheScreenShrinks) {
  console->SetSize(132, 43);
  EXPECT_FALSE(Run({KeyResize, KeyRight, KeyEnd}));
  EXPECT_TRUE(ScreenHas(" 24 "));
  console->SetSize(80, 25);  // measured at the resize in the middle of the entry
  EXPECT_FALSE(Run({"1", "4", KeyResize, "6", KeyEnter}));
  EXPECT_EQ(p.ui.display.rows, 25);
  EXPECT_TRUE(ScreenHas(" 24 ")) << "the last channel is in view";
  EXPECT_TRUE(ScreenHas("146.00000"));
}

TEST_F(MainLoop, PendingErrorShowsUntilTheNextKey) {
  p.ui.error_code = 53;
  EXPECT_FALSE(Run({}));
  EXPECT_EQ(Row(25).substr(0, 7), "ERROR: ");
  EXPECT_FALSE(Run({KeyDown}));
  EXPECT_NE(Row(25).substr(0, 7), "ERROR: ");
}

}  // namespace
}  // namespace lmr
