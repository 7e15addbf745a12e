// The bundled menus driven by their own key maps: every key reaches its code.
#include <gtest/gtest.h>

#include "definition/bundled_definition_fixture.h"
#include "menus/menus.h"
#include "platform/files.h"
#include "screen/keys.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

Definition BundledDefinition(bool reserve) {
  return AdjustedBundledDefinition(reserve);
}

// Only four keys have names here; other text, such as "F" or "2", is passed on as the key itself.
KeyCode KeyOf(const std::string& token) {
  if (token == "^E") return KeyEnter;
  if (token == "^D") return KeyDown;
  if (token == "^U") return KeyUp;
  if (token == "^Q") return KeyEsc;
  return token;
}

// Presses keys on the menus as the main loop runs them: one key, then its
// script to the end, in whichever menu is active.
struct MenuRun {
  MemoryConsole console{80, 25};
  Ui ui;
  Definition def;
  MenuSelections selections{};
  std::string queue;

  // The definition is declared before the selections and so is built first, which
  // InitialSelections(def) relies on. The console must be attached before the first Press, because
  // steps read their keys through ui.
  MenuRun(bool reserve, const std::string& path)
      : def(BundledDefinition(reserve)), selections(InitialSelections(def)) {
    ui.console = &console;
    ui.menu_path = path;
  }
  // One key is queued for each call. The first MenuStep takes it, and the later ones find the rest
  // of its script in queue.
  void Press(const std::string& token) {
    console.PushKeys({KeyOf(token)});
    for (;;) {
      // The menu is looked up again before each step, since the step before may have changed the
      // path, and with it the selection and key map that apply.
      const int m = MenuForCode(ActiveCode(ui));
      if (m == 0) break;  // an action or a screen runs next
      const Menu& menu = def.menus[m];
      if (MenuStep(ui, queue, selections[m], def.key_maps[menu.key_map_index])) break;
    }
  }
};

// Each case gives a starting path, the keys pressed in turn and the path that must result. The
// reserve flag is passed to the definition and changes how many entries the 610020 menu has.
TEST(BundledMenus, KeysReachTheirCodes) {
  struct Case {
    bool reserve;
    std::string path;
    std::vector<std::string> keys;
    std::string expected;
  };
  // Five downs on 6100 wrap back to the first item and give 610010, while one up from the first
  // lands on the fifth and gives 610014. On 610020 the same five downs wrap to 61 without the
  // reserve, but reach a sixth item, 66, with it.
  const Case cases[] = {
      {false, "6100", {"^E"}, "610010"},
      {false, "6100", {"^D", "^E"}, "610020"},
      {false, "6100", {"^D", "^D", "^D", "^D", "^E"}, "610014"},
      {false, "6100", {"^U", "^E"}, "610014"},
      {false, "6100", {"^D", "^D", "^D", "^D", "^D", "^E"}, "610010"},
      {false, "6100", {"F"}, "610010"},
      {false, "6100", {"S"}, "610020"},
      {false, "6100", {"R"}, "610030"},
      {false, "6100", {"P"}, "610040"},
      {false, "6100", {"Q"}, "610014"},
      {false, "6100", {"^Q"}, "61"},
      {false, "00", {"^Q"}, "61"},
      {false, "610010", {"L"}, "61001011"},
      {false, "610010", {"S"}, "61001012"},
      {false, "610010", {"H"}, "61001013"},
      {false, "610010", {"^U", "^E"}, "61001014"},
      {false, "610010", {"^Q"}, "6100"},
      {false, "610020", {"C"}, "61"},
      {false, "610020", {"T"}, "62"},
      {false, "610020", {"A"}, "63"},
      {false, "610020", {"K"}, "64"},
      {false, "610020", {"G"}, "65"},
      {false, "610020", {"^U", "^E"}, "65"},
      {false, "610020", {"^D", "^D", "^D", "^D", "^D", "^E"}, "61"},
      {true, "610020", {"^U", "^E"}, "66"},
      {true, "610020", {"^D", "^D", "^D", "^D", "^D", "^E"}, "66"},
      {false, "610030", {"S"}, "61003031"},
      {false, "610030", {"R"}, "61003032"},
      {false, "610030", {"I"}, "61003033"},
      {false, "610030", {"P"}, "61003034"},
      {false, "610040", {"T"}, "61004041"},
      {false, "610040", {"^D", "^E"}, "61004042"},
      {false, "61003034", {"^E"}, "610030"},
      {false, "61003034", {"^Q"}, "610030"},
      {false, "6100101415", {"Y"}, "610010141516"},
      {false, "6100101415", {"N"}, "610010141517"},
      {false, "6100101415", {"^E"}, "610010141517"},  // it starts on No
      {false, "6100101415", {"^D", "^E"}, "610010141516"},
      {false, "6100101415", {"^Q"}, "610010141517"},
  };
  for (const Case& c : cases) {
    // A fresh run for each case puts the selections back to the definition's start; the keys
    // within a case share one run, so moves add up.
    MenuRun run(c.reserve, c.path);
    for (const std::string& key : c.keys) run.Press(key);
    EXPECT_EQ(run.ui.menu_path, c.expected) << c.path << " then " << c.keys.back();
  }
}

// Menu 6 is the port menu by its place in MenuForCode's table. Its selection lives outside the
// path, so it is still 2 after the menu has closed and the path has dropped its last two digits.
TEST(BundledMenus, PortMenuSelectsTheSecondPort) {
  MenuRun run(false, "61003034");
  run.Press("2");
  EXPECT_EQ(run.selections[6], 2);
  EXPECT_EQ(run.ui.menu_path, "610030");
}

}  // namespace
}  // namespace lmr
