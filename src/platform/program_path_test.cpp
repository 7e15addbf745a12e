/*
 * Checks how the program finds its own executable and the files that belong to it. The lookup
 * tests build a bin directory and an installed directory in a temporary tree, then add files step
 * by step and look again after each step. The steps build on one another, so their order matters.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/files.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

TEST(OwnProgramPath, IsTheRunningExecutable) {
  // The bare name has no directory, so the absolute path expected below must come from the system
  // and not from this argument.
  std::string path = OwnProgramPath("platform_tests");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("platform_tests"), std::string::npos);
  EXPECT_EQ(access(path.c_str(), X_OK), 0);
}

TEST(FindBesideTheProgram, LooksBesideTheProgramThenInstalled) {
  const struct {
    std::string (*find)(const std::string&, const std::string&);
    const char* installed;  // below the prefix
  } lookups[] = {{FindDataFile, "share/lmrconfig"}, {FindHelperProgram, "libexec/lmrconfig"}};
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.installed);
    TempDirectory temp;
    std::string root = temp.path;
    std::string bin = root + "/bin/";
    mkdir(bin.c_str(), 0755);
    std::filesystem::create_directories(root + "/" + lookup.installed);

    EXPECT_EQ(lookup.find(bin, "x"), bin + "x");  // neither: the program directory
    std::ofstream(root + "/" + lookup.installed + "/x") << "installed";
    // The path is joined but not normalized, so the ".." stays in the result.
    EXPECT_EQ(lookup.find(bin, "x"), bin + "../" + lookup.installed + "/x");
    std::ofstream(bin + "x") << "beside";
    // The installed copy is still there; the one beside the program goes first.
    EXPECT_EQ(lookup.find(bin, "x"), bin + "x");
    // A program directory without its final slash gives the same path.
    EXPECT_EQ(lookup.find(root + "/bin", "x"), bin + "x");
    // An absolute name comes back unchanged, though no such file exists.
    EXPECT_EQ(lookup.find(bin, "/abs/y"), "/abs/y");
  }
}

// OpenDataFile opens what FindDataFile names, with the error a read of that
// name gives: a beside name that does not open falls back, one over the cap
// does not.
TEST(FindBesideTheProgram, OpenDataFileOpensWhatFindDataFileNames) {
  TempDirectory temp;
  const std::string bin = temp.path + "/bin/";
  const std::string installed = temp.path + "/share/lmrconfig/";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(installed);
  // Eight bytes let "inst" and "bes" through and refuse the 15 bytes of "too long a text".
  constexpr SizeCap kCap{8, kErrDefinitionTooLarge};
  // The cases share one tree and run in order. The directory made in the second case is still
  // beside the program in the third, which shows the fallback past a name that does not open.
  const struct {
    const char* step;
    void (*make)(const std::string& bin, const std::string& installed);
    int error;
    const char* text;
  } cases[] = {
      {"neither", [](const std::string&, const std::string&) {}, kErrFileNotFound, ""},
      {"a directory beside",
       [](const std::string& b, const std::string&) { mkdir((b + "x").c_str(), 0755); },
       kErrPathAccess, ""},
      {"installed",
       [](const std::string&, const std::string& i) { std::ofstream(i + "x") << "inst"; }, kErrNone,
       "inst"},
      {"beside over the cap",
       [](const std::string& b, const std::string&) {
         // The directory left by the earlier case must go before a file can take its name.
         rmdir((b + "x").c_str());
         std::ofstream(b + "x") << "too long a text";
       },
       kErrDefinitionTooLarge, ""},
      {"beside", [](const std::string& b, const std::string&) { std::ofstream(b + "x") << "bes"; },
       kErrNone, "bes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    c.make(bin, installed);
    File file;
    std::string path;
    int err = OpenDataFile(bin, "x", kCap, file, path);
    std::string text;
    // The error may come from the open or from the read, so both count as the result of the case.
    if (err == kErrNone) err = ReadToEnd(file, text);
    EXPECT_EQ(err, c.error);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(path, FindDataFile(bin, "x"));
    std::string read;
    // Reading the returned path on its own must end the same way, also in the cases that fail.
    EXPECT_EQ(ReadWholeFile(path, read, kCap), c.error);
  }
}

}  // namespace
}  // namespace lmr
