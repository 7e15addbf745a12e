/*
 * Checks which image, file name and error come out of start-up, using real files in a temporary
 * tree. SetUp makes work/ the current directory and points settings.program_dir at prog/. Tests
 * write tagged images with WriteImage, load, and read the tag back with Tag to tell which file
 * won.
 */
#include "startup/image_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

namespace fs = std::filesystem;

// A temporary tree: work/ is the current directory, prog/ the program's.
struct StartImage : ::testing::Test {
  TempDirectory temp;
  fs::path root = temp.path;
  fs::path old_cwd;
  Definition def;
  Settings settings;
  CloneImage image;
  // Starts away from 0, so a check for no error passes only if Load has set it.
  int error = -1;

  void SetUp() override {
    fs::create_directories(root / "work");
    fs::create_directories(root / "prog");
    // Saved before the change below, so that TearDown can go back.
    old_cwd = fs::current_path();
    fs::current_path(root / "work");
    def.model_code = "2417";
    def.model_version = "0001";
    def.radio_type = '@';
    settings.program_dir = (root / "prog").string() + "/";
    settings.image_name = "lmrconfig.INI";
  }
  // TearDown runs before the members are destroyed, so the tree is no longer the current directory
  // when temp goes.
  void TearDown() override { fs::current_path(old_cwd); }

  // A valid clone file whose name text starts with tag.
  void WriteImage(const fs::path& path, const std::string& tag) {
    CloneImage img;
    NormalizeImage(img, def.model_code);
    WriteBytes(img, kNameTextAddress, tag);
    std::ofstream(path) << CloneFileText(img, "2417", "0001", "@" + tag);
  }
  std::string Tag(size_t n) const { return ReadBytes(image, kNameTextAddress, n); }
  void Load() { LoadStartImage(image, def, settings, error, {}); }
};

TEST_F(StartImage, NamedFileLoadsWithoutTheDefault) {
  WriteImage(root / "work" / "RADIO.CLN", "NAMED");
  WriteImage(root / "work" / "lmrconfig.INI", "DEFLT");
  settings.current_file = "RADIO.CLN";
  Load();
  EXPECT_EQ(Tag(5), "NAMED");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(settings.current_file, "RADIO.CLN");
}

TEST_F(StartImage, MissingNamedFileKeepsItsNameAndShowsNoError) {
  WriteImage(root / "work" / "lmrconfig.INI", "DEFLT");
  settings.current_file = "NEW.CLN";
  Load();
  EXPECT_EQ(Tag(5), "DEFLT");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(settings.current_file, "NEW.CLN");
}

// The named file fails with its own code, the default comes from prog/ since work/ has none, and
// the error survives that successful fallback.
TEST_F(StartImage, InvalidNamedFileFallsBackAndReportsItsError) {
  std::ofstream(root / "work" / "BAD.CLN") << "garbage\r\n";
  WriteImage(root / "prog" / "lmrconfig.INI", "PROGD");
  settings.current_file = "BAD.CLN";
  Load();
  EXPECT_EQ(Tag(5), "PROGD");
  EXPECT_EQ(error, kErrCloneFileInvalid);
  EXPECT_EQ(settings.current_file, "NONAME.CLN");
}

TEST_F(StartImage, DefaultImageFromCurrentDirectoryFirst) {
  // Padded to five characters to match Tag(5).
  WriteImage(root / "work" / "lmrconfig.INI", "CWD..");
  WriteImage(root / "prog" / "lmrconfig.INI", "PROGD");
  Load();
  EXPECT_EQ(Tag(5), "CWD..");
  EXPECT_EQ(settings.current_file, "NONAME.CLN");
  EXPECT_EQ(error, 0);
}

TEST_F(StartImage, DefaultImageFromProgramDirectory) {
  WriteImage(root / "prog" / "lmrconfig.INI", "PROGD");
  Load();
  EXPECT_EQ(Tag(5), "PROGD");
  EXPECT_EQ(error, 0);
}

TEST_F(StartImage, NoDefaultImageAnywhereLeavesTheError) {
  // current_file is empty here, so the default image's result is the error itself.
  Load();
  EXPECT_EQ(error, kErrFileNotFound);
  EXPECT_EQ(settings.current_file, "NONAME.CLN");
}

// The name a failure is reported with is the one last tried: the program's
// data file, beside it or installed, as far as one opens.
TEST_F(StartImage, DefaultImageNamesTheFileItTriedLast) {
  const std::string beside = settings.program_dir + "lmrconfig.INI";
  const std::string installed = settings.program_dir + "../share/lmrconfig/lmrconfig.INI";
  fs::create_directories(root / "share" / "lmrconfig");
  std::string path;
  // With neither data file present, the path beside the program is the one reported.
  EXPECT_EQ(LoadDefaultImage(image, def, settings, {}, &path), kErrFileNotFound);
  EXPECT_EQ(path, beside);
  WriteImage(installed, "INSTD");
  EXPECT_EQ(LoadDefaultImage(image, def, settings, {}, &path), 0);
  EXPECT_EQ(path, installed);
  EXPECT_EQ(Tag(5), "INSTD");
  // An invalid file beside the program is reported, not passed over.
  std::ofstream(beside) << "garbage\r\n";
  std::vector<std::string> said;
  EXPECT_EQ(LoadDefaultImage(
                image, def, settings, [&said](std::string_view s) { said.emplace_back(s); }, &path),
            kErrCloneFileInvalid);
  EXPECT_EQ(path, beside);
  // Two files are tried but one is announced: the absent one in work/ says nothing.
  EXPECT_EQ(said, std::vector<std::string>{"Loading ..."});
  // The failed load left the earlier image in place.
  EXPECT_EQ(Tag(5), "INSTD");
}

}  // namespace
}  // namespace lmr
