#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

TEST(OwnProgramPath, IsTheRunningExecutable) {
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
    EXPECT_EQ(lookup.find(bin, "x"), bin + "../" + lookup.installed + "/x");
    std::ofstream(bin + "x") << "beside";
    EXPECT_EQ(lookup.find(bin, "x"), bin + "x");
    EXPECT_EQ(lookup.find(root + "/bin", "x"), bin + "x");
    EXPECT_EQ(lookup.find(bin, "/abs/y"), "/abs/y");
  }
}

}  // namespace
}  // namespace lmr
