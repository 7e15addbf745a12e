/*
 * Checks directory listing, changing directory, the list of selectable roots and file mask
 * matching against the real file system. The fixture gives each test its own temporary directory,
 * in which the test creates what it needs through Path. The current directory and HOME belong to
 * the whole process, so the tests that change them put them back. The mask test touches no files
 * and runs from a table.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "platform/files.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

class DirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.path; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  TempDirectory temp_;
  std::string dir_;
};

TEST_F(DirectoriesTest, ReadDirectoryReportsEachEntry) {
  std::ofstream(Path("A.CLN")) << "12345";
  std::ofstream(Path(".hidden")) << "";
  std::ofstream(Path("ro.cln")) << "";
  chmod(Path("ro.cln").c_str(), 0444);
  mkdir(Path("sub").c_str(), 0755);
  symlink("nowhere", Path("dangling").c_str());
  // utimensat takes the access time first and the modification time second. It is called after the
  // file is written, since a later write would set the time anew.
  timespec times[2] = {{700000000, 0}, {700000000, 0}};
  utimensat(AT_FDCWD, Path("A.CLN").c_str(), times, 0);

  std::vector<DirEntryInfo> entries;
  ASSERT_EQ(ReadDirectory(dir_, entries), 0);
  std::map<std::string, DirEntryInfo> by_name;
  for (const DirEntryInfo& e : entries) by_name[e.name] = e;
  // Looked up with count, because operator[] would insert the missing name and spoil the size
  // check that follows.
  EXPECT_EQ(by_name.count("."), 0u);
  // The five names created above and "..". The lookups below use operator[], which makes an empty
  // entry for an absent name, so a wrong count ends the test here.
  ASSERT_EQ(by_name.size(), 6u);

  const DirEntryInfo& file = by_name["A.CLN"];
  EXPECT_TRUE(file.is_regular);
  EXPECT_FALSE(file.is_dir || file.hidden || file.read_only);
  EXPECT_EQ(file.size, 5);
  EXPECT_EQ(file.mtime, 700000000);

  EXPECT_TRUE(by_name[".hidden"].hidden);
  EXPECT_TRUE(by_name["sub"].is_dir);
  EXPECT_TRUE(by_name[".."].is_dir);
  EXPECT_FALSE(by_name[".."].hidden);
  // Root may write anything, so the flag follows what access() says.
  EXPECT_EQ(by_name["ro.cln"].read_only, geteuid() != 0);
  EXPECT_FALSE(by_name["dangling"].is_dir || by_name["dangling"].is_regular);

  // entries still holds the six from the first call, so finding it empty shows that a failed read
  // leaves no old entries behind.
  EXPECT_EQ(ReadDirectory(Path("missing"), entries), 53);
  EXPECT_TRUE(entries.empty());
}

TEST_F(DirectoriesTest, ChangeDirAndCurrentDirectory) {
  std::string before;
  ASSERT_EQ(CurrentDirectory(before), 0);
  mkdir(Path("sub").c_str(), 0755);
  ASSERT_EQ(ChangeDir(Path("sub")), 0);
  std::string now;
  EXPECT_EQ(CurrentDirectory(now), 0);
  // The temporary path may itself run through a symbolic link, so the expected value is the
  // resolved path. realpath allocates the result, hence the free.
  char* real = realpath(Path("sub").c_str(), nullptr);
  EXPECT_EQ(now, real);
  free(real);
  EXPECT_EQ(ChangeDir(".."), 0);
  EXPECT_EQ(ChangeDir(Path("missing")), 53);
  EXPECT_EQ(ChangeDir("/"), 0);
  EXPECT_EQ(CurrentDirectory(now), 0);
  EXPECT_EQ(now, "/");
  ASSERT_EQ(ChangeDir(before), 0);
}

TEST_F(DirectoriesTest, SelectableRootsStartAtRootAndExist) {
  const char* old_home = getenv("HOME");
  // A copy, because the setenv below may invalidate the pointer getenv returned.
  std::string saved = old_home != nullptr ? old_home : "";
  setenv("HOME", dir_.c_str(), 1);
  std::vector<std::string> roots = SelectableRoots();
  // HOME is restored before the first assertion, as a failing ASSERT leaves the test at once. A
  // HOME that was unset is unset again rather than left empty.
  if (old_home != nullptr)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0], "/");
  EXPECT_NE(std::find(roots.begin(), roots.end(), dir_), roots.end());
  for (const std::string& root : roots) {
    struct stat st;
    EXPECT_TRUE(stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << root;
  }
}

TEST(MatchesMask, MatchesIgnoringCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // A "?" must take exactly one character: in "TST.CLN" it takes the S, and the mask's next S then
  // meets T and fails. "*.*" matches a name without a dot, while an empty mask does not match "x".
  const Case cases[] = {
      {"test.cln", "*.CLN", true},
      {"TEST.CLN", "*.cln", true},
      {"test.clnx", "*.CLN", false},
      {"test.ini", "*.CLN", false},
      {".CLN", "*.CLN", true},
      {"a.b.cln", "*.CLN", true},
      {"TEST.CLN", "T?ST.*", true},
      {"TST.CLN", "T?ST.*", false},
      {"README", "*.*", true},
      {"README", "*", true},
      {"readme", "README", true},
      {"", "*", true},
      {"abc", "a*b*c", true},
      {"aXbYc", "a*b*c", true},
      {"acb", "a*b*c", false},
      {"NO NAME.CLN", "*.CLN", true},
      {"x", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " vs " << c.mask;
  }
}

}  // namespace
}  // namespace lmr
