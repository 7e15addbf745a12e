#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(FindDataFile, LooksBesideTheProgramThenInShare) {
  TempDirectory temp;
  std::string root = temp.path;
  std::string bin = root + "/bin/";
  mkdir(bin.c_str(), 0755);
  mkdir((root + "/share").c_str(), 0755);
  mkdir((root + "/share/lmrconfig").c_str(), 0755);

  EXPECT_EQ(FindDataFile(bin, "x.OVL"), bin + "x.OVL");  // neither: the program directory
  std::ofstream(root + "/share/lmrconfig/x.OVL") << "installed";
  std::string installed = FindDataFile(bin, "x.OVL");
  EXPECT_EQ(installed, bin + "../share/lmrconfig/x.OVL");
  std::ofstream(bin + "x.OVL") << "beside";
  EXPECT_EQ(FindDataFile(bin, "x.OVL"), bin + "x.OVL");
  EXPECT_EQ(FindDataFile(root + "/bin", "x.OVL"), bin + "x.OVL");
  EXPECT_EQ(FindDataFile(bin, "/abs/y.OVL"), "/abs/y.OVL");
}

}  // namespace
}  // namespace lmr
