/*
 * Runs the directory functions against real environment variables and a temporary directory.
 * ScopedEnv changes a variable for the rest of its block and then puts the old state back. The
 * environment belongs to the whole process, so without this one test's settings would reach the
 * next.
 */
#include "platform/state_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "testing/temp_directory.h"

namespace lmr {
namespace {

// Sets an environment variable for one scope.
struct ScopedEnv {
  // Saves the old value before changing it; a null value unsets the variable. had_ tells a
  // variable that was empty from one that was not set. The name pointer is kept, so it must stay
  // valid until destruction.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(UserStateDirectoryTest, AnAbsoluteXdgStateHomeElseTheHomesLocalState) {
  ScopedEnv home("HOME", "/home/tech");
  {
    ScopedEnv state("XDG_STATE_HOME", "/srv/state");
    EXPECT_EQ(UserStateDirectory(), "/srv/state");
  }
  {
    ScopedEnv state("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
    EXPECT_EQ(UserStateDirectory(), "/home/tech/.local/state");
  }
  // Unset explicitly, as a value from the machine's own environment would decide the result.
  ScopedEnv state("XDG_STATE_HOME", nullptr);
  EXPECT_EQ(UserStateDirectory(), "/home/tech/.local/state");
}

TEST(MakePrivateDirectoriesTest, CreatesTheMissingOnesForThisUserOnly) {
  TempDirectory temp;
  std::string path = temp.Dir() + "/a/b/c";
  ASSERT_EQ(MakePrivateDirectories(path), 0);
  for (const char* part : {"/a", "/a/b", "/a/b/c"}) {
    struct stat st {};
    ASSERT_EQ(stat((temp.Dir() + part).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << part;
  }
  EXPECT_EQ(MakePrivateDirectories(path), 0);  // already there
  std::string file = temp.Touch("plain");
  EXPECT_EQ(MakePrivateDirectories(file), ENOTDIR);
  // The recursion reaches the plain file as a parent and passes its ENOTDIR up.
  EXPECT_EQ(MakePrivateDirectories(file + "/below"), ENOTDIR);
}

TEST(CheckWritableDirectoryTest, NamesWhyAFileCannotBeMade) {
  TempDirectory temp;
  EXPECT_EQ(CheckWritableDirectory(temp.Dir()), 0);
  EXPECT_EQ(CheckWritableDirectory(temp.Touch("plain")), ENOTDIR);
  EXPECT_EQ(CheckWritableDirectory(temp.Dir() + "/missing"), ENOENT);
}

}  // namespace
}  // namespace lmr
