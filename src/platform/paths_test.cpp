/*
 * Runs the splitting and joining of paths over tables of cases, then checks that joining the parts
 * of a split gives the path back.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(SplitPath, SplitsIntoDirectoryAndName) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  };
  const Case cases[] = {
      {"", "", "*.CLN"},
      {"   ", "", "*.CLN"},
      {"*", "", "*.CLN"},
      {"/", "/", "*.CLN"},
      {"TEST", "", "TEST"},
      {"/radio/TEST.CLN", "/radio/", "TEST.CLN"},
      {"radio/sub/", "radio/sub/", "*.CLN"},
      {"radio/*", "radio/", "*.CLN"},
      {"radio/*.INI", "radio/", "*.INI"},
      {"  TEST.CLN  ", "", "TEST.CLN"},
      // Blanks inside a POSIX path belong to it.
      {" /media/user/NO NAME/ ", "/media/user/NO NAME/", "*.CLN"},
      {"/media/user/NO NAME/MY FILE.CLN", "/media/user/NO NAME/", "MY FILE.CLN"},
  };
  for (const Case& c : cases) {
    SplitName split = SplitPath(c.path);
    // The path goes into each message because all rows share these three checks.
    EXPECT_EQ(split.drive, "") << c.path;
    EXPECT_EQ(split.directory, c.directory) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
}

TEST(JoinPath, PutsOneSlashBetweenDirectoryAndName) {
  struct Case {
    const char* directory;
    const char* name;
    const char* expected;
  };
  // The rows differ in whether the directory brings its own slash; an empty name leaves the
  // directory as it is.
  const Case cases[] = {
      {"", "A.CLN", "A.CLN"},
      {"/", "A.CLN", "/A.CLN"},
      {"/radio", "A.CLN", "/radio/A.CLN"},
      {"/radio/", "A.CLN", "/radio/A.CLN"},
      {"/radio/", "*.CLN", "/radio/*.CLN"},
      {"/radio/", "", "/radio/"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath("", c.directory, c.name), c.expected);
}

TEST(JoinPath, UndoesSplitPath) {
  for (const char* path : {"/radio/TEST.CLN", "TEST.CLN", "a/b/c.cln"}) {
    SplitName split = SplitPath(path);
    EXPECT_EQ(JoinPath(split.drive, split.directory, split.name), path);
  }
}

}  // namespace
}  // namespace lmr
