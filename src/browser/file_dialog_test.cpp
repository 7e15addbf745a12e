#include "browser/file_dialog.h"

#include <gtest/gtest.h>

#include "browser/file_browser.h"
#include "platform/files.h"
#include "screen/keys.h"
#include "testing/memory_console.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

// The dialog on the in-memory console, run from inside a fresh temporary
// directory; every test also checks that the current directory is kept.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_.console = &console_;
    CurrentDirectory(original_);
    ASSERT_EQ(ChangeDir(dir_.Dir()), 0);
  }
  void TearDown() override {
    std::string now;
    CurrentDirectory(now);
    EXPECT_EQ(now, dir_.Dir());
    ChangeDir(original_);
  }

  // Runs the dialog on the proposal with the keys; returns the result and
  // leaves the path in path_.
  int Run(const std::string& proposal, const std::vector<std::string>& keys) {
    console_.PushKeys(keys);
    path_ = proposal;
    int result = FileDialog(ui_, path_);
    EXPECT_EQ(console_.PendingKeys(), 0u);
    return result;
  }
  std::string ScreenText(int row, int col, int count) const {
    std::string text;
    for (int c = col; c < col + count; ++c) text += static_cast<char>(ui_.display.CharAt(row, c));
    return text;
  }

  TempDirectory dir_;
  std::string original_;
  MemoryConsole console_{80, 25};
  Ui ui_;
  std::string path_;
};

TEST_F(FileDialogTest, DirectoryIsKeptHoweverTheBrowserEnds) {
  dir_.MakeDir("sub");
  // Into "sub" (after ".."), then the keys run out inside the listing.
  console_.PushKeys({KeyEnter, KeyDown, KeyEnter});
  path_ = "*.CLN";
  EXPECT_THROW(FileDialog(ui_, path_), KeysExhausted);
}

TEST_F(FileDialogTest, TypedNamesAndProposals) {
  struct Case {
    std::string proposal;
    std::vector<std::string> keys;
    int result;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"NONAME.CLN", {KeyEnter}, 0, "NONAME.CLN"},                    // save: the proposal
      {"NONAME.CLN", {"T", "E", "S", "T", KeyEnter}, 0, "TEST.CLN"},  // typing replaces it
      {"NONAME.CLN", {"T", "E", "S", "T", ".", KeyEnter}, 0, "TEST."},
      {"NONAME.CLN", {KeyBackspace, "X", KeyEnter}, 0, "NONAME.CLX"},  // editing keeps it
      {"NONAME.CLN", {KeyUp, KeyTab, KeyEnter}, 0, "NONAME.CLN"},
      {"NONAME.CLN", {"m", "y", " ", "r", "a", "d", "i", "o", KeyEnter}, 0, "my radio.CLN"},
      {"  sub/old radio.cln  ", {KeyEnter}, 0, "sub/old radio.cln"},
      {"NONAME.CLN", {"X", KeyEsc}, 1, "NONAME.CLN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.proposal, c.keys), c.result) << c.path;
    EXPECT_EQ(path_, c.path);
  }
  EXPECT_EQ(ScreenText(6, 12, 6), "FILE: ");
}

TEST_F(FileDialogTest, LoadProposalOpensTheListingAndAChosenFileComesBackWhole) {
  dir_.Touch("A.CLN");
  dir_.Touch("B.CLN");
  // "*.CLN" opens the listing; Down and Enter choose B.CLN, which goes into
  // the prompt; Enter there accepts it.
  EXPECT_EQ(Run("*.CLN", {KeyEnter, KeyDown, KeyEnter, KeyEnter}), 0);
  EXPECT_EQ(path_, dir_.Dir() + "/B.CLN");
  EXPECT_EQ(ScreenText(9, 14, 27), "A       .CLN " + ScreenText(9, 27, 14));
  // The title keeps the end of a long path: the directory and the mask.
  const std::string title = dir_.Dir() + "/*.CLN";
  const std::string shown = title.size() <= 25 ? title : ".." + title.substr(title.size() - 23);
  EXPECT_EQ(ScreenText(8, 14, static_cast<int>(shown.size()) + 2), "[" + shown + "]");
}

TEST_F(FileDialogTest, EnteringADirectoryAndGoingBackUp) {
  dir_.Touch("TOP.CLN");
  dir_.MakeDir("my sub");
  dir_.Touch("my sub/IN.CLN");
  // Listing: TOP.CLN, "..", "my sub"; inside: IN.CLN, "..".
  EXPECT_EQ(Run("*.CLN", {KeyEnter, KeyDown, KeyDown, KeyEnter, KeyEnter, KeyEnter}), 0);
  EXPECT_EQ(path_, dir_.Dir() + "/my sub/IN.CLN");

  EXPECT_EQ(Run("NONAME.CLN", {"m", "y", " ", "s", "u", "b", "/", KeyEnter, KeyDown, KeyEnter,
                               KeyEnter, KeyEnter}),
            0);
  EXPECT_EQ(path_, dir_.Dir() + "/TOP.CLN");
}

TEST_F(FileDialogTest, EscFromTheListPutsTheDirectoryIntoThePrompt) {
  dir_.MakeDir("sub");
  // Listing: "..", "sub": into sub, Esc there, then a name typed after it.
  EXPECT_EQ(Run("*.CLN", {KeyEnter, KeyDown, KeyEnter, KeyEsc, "N", "E", "W", KeyEnter}), 0);
  EXPECT_EQ(path_, dir_.Dir() + "/sub/NEW.CLN");
  // A path ending in "/" opens its listing too; Esc twice leaves.
  EXPECT_EQ(Run("sub/", {KeyEnter, KeyEsc, KeyEsc}), 1);
}

TEST_F(FileDialogTest, ChoosingARootEntersIt) {
  // The empty directory lists ".." and then the roots, "/" first.
  EXPECT_EQ(Run("", {KeyEnter, KeyDown, KeyEnter, KeyEsc, "X", KeyEnter}), 0);
  EXPECT_EQ(path_, "/X.CLN");
}

}  // namespace
}  // namespace lmr
