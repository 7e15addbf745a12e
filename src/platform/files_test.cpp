#include "platform/files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "testing/file_size_limit.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.path; }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& contents) const {
    std::ofstream(Path(name), std::ios::binary) << contents;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  mode_t Mode(const std::string& name) const {
    struct stat st;
    stat(Path(name).c_str(), &st);
    return st.st_mode & 07777;
  }

  TempDirectory temp_;
  std::string dir_;
};

TEST_F(FilesTest, OpenFileByModeLetter) {
  File file;
  EXPECT_EQ(OpenFile(Path("missing"), "I", file), 53);
  EXPECT_EQ(file.fd, -1);
  EXPECT_FALSE(FileExists(Path("missing")));

  EXPECT_EQ(OpenFile(Path("new"), "Output", file), 0);
  EXPECT_GE(file.fd, 0);
  EXPECT_EQ(WriteAll(file, "data"), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(Get("new"), "data");

  EXPECT_EQ(OpenFile(Path("new"), "i", file), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(OpenFile(Path("new"), "o", file), 0);  // truncates
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(Get("new"), "");

  EXPECT_EQ(OpenFile(Path("random"), "R", file), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_TRUE(FileExists(Path("random")));

  for (const char* mode : {"A", "x", ""}) {
    EXPECT_EQ(OpenFile(Path("other"), mode, file), 0) << mode;
    EXPECT_EQ(file.fd, -1);
  }
  EXPECT_FALSE(FileExists(Path("other")));
}

TEST_F(FilesTest, OpenFileRefusesDirectories) {
  File file;
  EXPECT_EQ(OpenFile(dir_, "I", file), 75);
  EXPECT_EQ(file.fd, -1);
  EXPECT_FALSE(FileExists(dir_));
  EXPECT_EQ(OpenFile(dir_ + "/nodir/x", "O", file), 53);
}

TEST_F(FilesTest, ReadingFallsBackToNameIgnoringCase) {
  Put("noname.cln", "lower");
  File file;
  ASSERT_EQ(OpenFile(Path("NONAME.CLN"), "I", file), 0);
  EXPECT_EQ(file.path, Path("noname.cln"));
  CloseFile(file);
  EXPECT_TRUE(FileExists(Path("NoName.Cln")));
  EXPECT_EQ(ResolveNameIgnoringCase(Path("NONAME.CLN")), Path("noname.cln"));
  EXPECT_EQ(ResolveNameIgnoringCase(Path("OTHER.CLN")), Path("OTHER.CLN"));

  std::string text;
  EXPECT_EQ(ReadWholeFile(Path("NONAME.cln"), text), 0);
  EXPECT_EQ(text, "lower");

  // A name that exists as typed wins; writing never falls back.
  Put("NONAME.CLN", "upper");
  EXPECT_EQ(ResolveNameIgnoringCase(Path("NONAME.CLN")), Path("NONAME.CLN"));
  ASSERT_EQ(OpenFile(Path("Noname.CLN"), "O", file), 0);
  EXPECT_EQ(file.path, Path("Noname.CLN"));
  CloseFile(file);
  EXPECT_EQ(Get("noname.cln"), "lower");
}

TEST_F(FilesTest, ReadLineTakesCrLfAndLf) {
  struct Case {
    std::string contents;
    std::vector<std::string> lines;
  };
  const std::string long_line(10000, 'x');
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
  };
  for (const Case& c : cases) {
    Put("lines", c.contents);
    File file;
    ASSERT_EQ(OpenFile(Path("lines"), "I", file), 0);
    std::vector<std::string> lines;
    std::string line;
    bool eof = false;
    while (ReadLine(file, line, eof) == 0 && !eof) lines.push_back(line);
    EXPECT_TRUE(eof);
    EXPECT_EQ(lines, c.lines) << c.contents.substr(0, 20);
  }
  File closed;
  std::string line;
  bool eof = false;
  EXPECT_EQ(ReadLine(closed, line, eof), 52);
}

TEST_F(FilesTest, WriteFileAtomicallyReplacesAndKeepsPermissions) {
  std::string big(300000, 'z');
  EXPECT_EQ(WriteFileAtomically(Path("new.cln"), big), 0);
  EXPECT_EQ(Get("new.cln"), big);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(Mode("new.cln"), 0666 & ~mask);

  Put("old.cln", "old");
  chmod(Path("old.cln").c_str(), 0640);
  EXPECT_EQ(WriteFileAtomically(Path("old.cln"), "new"), 0);
  EXPECT_EQ(Get("old.cln"), "new");
  EXPECT_EQ(Mode("old.cln"), 0640u);

  // A link stays a link; the file behind it is replaced.
  ASSERT_EQ(symlink(Path("old.cln").c_str(), Path("link.cln").c_str()), 0);
  EXPECT_EQ(WriteFileAtomically(Path("link.cln"), "through"), 0);
  struct stat st;
  ASSERT_EQ(lstat(Path("link.cln").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Get("old.cln"), "through");

  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.cln", "new.cln", "old.cln"}));

  EXPECT_EQ(WriteFileAtomically(Path("nodir/x.cln"), "x"), 53);
  EXPECT_EQ(WriteFileAtomically(dir_, "x"), 75);
}

// Saving past the file-size limit must fail and leave the old file as it was.
TEST_F(FilesTest, FailedSaveLeavesOldFileAndNoTemporary) {
  const std::string old = "old contents\r\n";
  Put("keep.cln", old);
  EXPECT_EQ(RunWithFileSizeLimit(
                100, [&] { return WriteFileAtomically(Path("keep.cln"), std::string(5000, 'n')); }),
            61);
  EXPECT_EQ(Get("keep.cln"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.cln"});
}

TEST_F(FilesTest, WriteProtectedFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Put("ro.cln", "old");
  chmod(Path("ro.cln").c_str(), 0444);
  EXPECT_EQ(WriteFileAtomically(Path("ro.cln"), "new"), 70);
  EXPECT_EQ(Get("ro.cln"), "old");
}

TEST_F(FilesTest, FileMovesOwnership) {
  File a;
  ASSERT_EQ(OpenFile(Path("f"), "O", a), 0);
  int fd = a.fd;
  File b = std::move(a);
  EXPECT_EQ(a.fd, -1);
  EXPECT_EQ(b.fd, fd);
  EXPECT_EQ(OpenFile(Path("f"), "I", b), 55);
}

}  // namespace
}  // namespace lmr
