// Saving and loading through the menus of the bundled definition: Esc opens
// the top menu, F the file menu, L loads and S saves; the confirmation menu
// takes Y and N.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

class FileDialogE2e : public ::testing::Test {
 protected:
  // Every key waits for the screen to show what the one before did, so a
  // failure names the step that did not come.
  void OpenFileMenu() {
    ASSERT_TRUE(session_.Steps({{"Escape", "Screens"}, {"F", "Load file"}})) << session_.Screen();
  }
  void OpenPrompt(const std::string& key) {
    session_.Keys({key});
    ASSERT_TRUE(session_.WaitFor("FILE: "));
  }
  void TypeName(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
      session_.Keys({name.substr(i, 1)});
      ASSERT_TRUE(session_.WaitFor("FILE: " + name.substr(0, i + 1)));
    }
  }
  std::string Path(const std::string& name) const { return work_.path + "/" + name; }

  TempDir work_;
  TmuxSession session_{LMR_PROGRAM, work_.path, 80, 25};
};

TEST_F(FileDialogE2e, SaveLoadAndSaveOverAnExistingFile) {
  ASSERT_TRUE(session_.WaitFor("NONAME.CLN"));

  // Saving to new names asks nothing.
  for (std::string name : {"first", "second"}) {
    OpenFileMenu();
    OpenPrompt("S");
    TypeName(name);
    session_.Keys({"Enter"});
    std::string shown = name == "first" ? "FIRST.CLN" : "SECOND.CLN";
    ASSERT_TRUE(session_.WaitFor(shown)) << session_.Screen();
    EXPECT_EQ(session_.Screen().find("Sure?"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Path(name + ".CLN")));
  }

  // Loading through the listing: "*.CLN" opens it, first.CLN comes first.
  OpenFileMenu();
  OpenPrompt("L");
  ASSERT_TRUE(
      session_.Steps({{"Enter", "first   .CLN"}, {"Enter", "/first.CLN"}, {"Enter", "FIRST.CLN"}}))
      << session_.Screen();

  // Saving over it asks; No keeps the file, Yes replaces it.
  const std::string marker = "left alone\n";
  std::ofstream(Path("first.CLN"), std::ios::binary) << marker;
  OpenFileMenu();
  OpenPrompt("S");
  session_.Keys({"Enter"});
  ASSERT_TRUE(session_.WaitFor("Sure?")) << session_.Screen();
  session_.Keys({"N"});
  ASSERT_TRUE(session_.WaitGone("Sure?")) << session_.Screen();
  EXPECT_EQ(ReadFile(Path("first.CLN")), marker);

  ASSERT_TRUE(session_.WaitGone("FILE: "));
  OpenPrompt("S");
  session_.Keys({"Enter"});
  ASSERT_TRUE(session_.WaitFor("Sure?")) << session_.Screen();
  session_.Keys({"Y"});
  ASSERT_TRUE(session_.WaitGone("Sure?")) << session_.Screen();
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path("first.CLN")) != marker; }))
      << session_.Screen();
  ASSERT_TRUE(session_.WaitFor("FIRST.CLN"));
  std::string saved = ReadFile(Path("first.CLN"));
  EXPECT_EQ(saved, ReadFile(Path("second.CLN")));

  OpenFileMenu();
  session_.Keys({"Q"});
  EXPECT_TRUE(session_.WaitForExit());
}

}  // namespace
}  // namespace lmr::e2e
