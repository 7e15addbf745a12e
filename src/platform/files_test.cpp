#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/errors.h"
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

// Nothing but a regular file opens, and no open blocks: a named pipe
// without a writer, a device or a directory each gives its own cause.
TEST_F(FilesTest, OpenFileTakesOnlyRegularFiles) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero-link").c_str()), 0);
  struct Case {
    std::string path;
    int expected;
  };
  const Case cases[] = {
      {dir_, kErrPathAccess},      {Path("fifo"), kErrIsFifo},
      {"/dev/zero", kErrIsDevice}, {Path("zero-link"), kErrIsDevice},
      {"/dev/null", kErrIsDevice}, {Path("missing"), kErrFileNotFound},
  };
  for (const Case& c : cases) {
    File file;
    EXPECT_EQ(OpenFile(c.path, "I", file), c.expected) << c.path;
    EXPECT_EQ(file.fd, -1);
    EXPECT_FALSE(FileExists(c.path)) << c.path;
    std::string text = "old";
    EXPECT_EQ(ReadWholeFile(c.path, text), c.expected) << c.path;
    EXPECT_EQ(text, "");
  }
  File file;
  EXPECT_EQ(OpenFile(dir_ + "/nodir/x", "O", file), kErrPathNotFound);
  EXPECT_EQ(OpenFile(Path("fifo/x"), "O", file), kErrPathNotFound);
}

TEST_F(FilesTest, SizeCapsRefuseLargerFiles) {
  Put("small", "abc\ndef\n");
  std::string text;
  constexpr SizeCap k8{8, kErrTextFileTooLarge};
  EXPECT_EQ(ReadWholeFile(Path("small"), text, k8), 0);
  EXPECT_EQ(text, "abc\ndef\n");
  EXPECT_EQ(ReadWholeFile(Path("small"), text, SizeCap{7, kErrDefinitionTooLarge}),
            kErrDefinitionTooLarge);
  EXPECT_EQ(text, "");

  // A sparse file of 100 MB is refused before anything is read.
  {
    File big;
    ASSERT_EQ(OpenFile(Path("big"), "O", big), 0);
    ASSERT_EQ(ftruncate(big.fd, 100LL << 20), 0);
  }
  File file;
  EXPECT_EQ(OpenForReading(Path("big"), kCloneFileCap, file), kErrCloneFileTooLarge);
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(ReadWholeFile(Path("big"), text), kErrTextFileTooLarge);

  // A file that grows past its cap while it is read stops at the cap.
  ASSERT_EQ(OpenForReading(Path("small"), k8, file), 0);
  { std::ofstream(Path("small"), std::ios::app) << "ghi\n"; }
  // Moved, the file keeps its cap and the error that names it.
  File moved = std::move(file);
  EXPECT_EQ(ReadToEnd(moved, text), kErrTextFileTooLarge);
  EXPECT_EQ(text, "");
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

// Exactly the same bytes, in a file opened as for reading it.
TEST_F(FilesTest, FileHoldsOnlyExactlyItsContents) {
  Put("file", "abc\r\n");
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  const struct {
    std::string name;
    std::string contents;
    bool holds;
  } cases[] = {
      {"file", "abc\r\n", true}, {"FILE", "abc\r\n", true},  // as ReadWholeFile finds it
      {"file", "abc\r", false},  {"file", "abc\r\n\n", false}, {"file", "abd\r\n", false},
      {"file", "", false},       {"missing", "", false},       {"dir", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileHolds(Path(c.name), c.contents), c.holds) << c.name << " " << c.contents.size();
  }
  Put("empty", "");
  EXPECT_TRUE(FileHolds(Path("empty"), ""));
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
  // So does a link to a file not yet there; one into a missing directory
  // saves nothing.
  ASSERT_EQ(symlink("later.cln", Path("ahead.cln").c_str()), 0);
  EXPECT_EQ(WriteFileAtomically(Path("ahead.cln"), "first"), 0);
  EXPECT_EQ(Get("later.cln"), "first");
  ASSERT_EQ(symlink(Path("gone/x.cln").c_str(), Path("away.cln").c_str()), 0);
  EXPECT_EQ(WriteFileAtomically(Path("away.cln"), "lost"), kErrPathNotFound);
  for (const char* link : {"ahead.cln", "away.cln"}) {
    ASSERT_EQ(lstat(Path(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }

  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ahead.cln", "away.cln", "later.cln", "link.cln",
                                             "new.cln", "old.cln"}));

  EXPECT_EQ(WriteFileAtomically(Path("nodir/x.cln"), "x"), kErrPathNotFound);
  EXPECT_EQ(WriteFileAtomically(dir_, "x"), kErrPathAccess);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(WriteFileAtomically(Path("fifo"), "x"), kErrIsFifo);
}

// What a save cut off by a crash left behind goes with the next save into
// the directory; a temporary of a save still running, other files that
// merely look alike (old ones of the same owner too) and files of other
// names stay.
TEST_F(FilesTest, NextSaveRemovesStaleTemporaries) {
  const std::vector<std::string> stale = {".unit7.cln.lmrconfig-123456.tmp",
                                          ".other.cln.lmrconfig-9.tmp"};
  const std::vector<std::string> kept = {".fresh.cln.lmrconfig-77.tmp",
                                         ".x.tmp",
                                         ".a.b.tmp",
                                         "n.1.tmp",
                                         ".notes.2024.tmp",
                                         ".other.cln.9.tmp",
                                         ".a.lmrconfig-.tmp",
                                         ".a.lmrconfig-1x.tmp",
                                         "unit7.cln"};
  for (const std::string& name : stale) Put(name, "complete copy");
  for (const std::string& name : kept) Put(name, "other");
  const timespec old_times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
  for (const std::string& name : Names()) {
    if (name.find("fresh") != std::string::npos) continue;
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), old_times, 0), 0);
  }
  ASSERT_EQ(WriteFileAtomically(Path("unit7.cln"), "new"), 0);
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Get("unit7.cln"), "new");
}

// Saves killed at any point: the target is always the old or the new text
// whole, and once their temporaries are stale the next save leaves none.
TEST_F(FilesTest, SavesKilledMidwayLeaveNothingAfterTheNextSave) {
  const std::string first(200000, 'a');
  const std::string second(200000, 'b');
  ASSERT_EQ(WriteFileAtomically(Path("t.cln"), first), 0);
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      (void)!write(ready[1], "x", 1);
      for (;;) WriteFileAtomically(Path("t.cln"), round % 2 ? first : second);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(round * 500));
    kill(pid, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string now = Get("t.cln");
    EXPECT_TRUE(now == first || now == second) << "round " << round;
  }
  const timespec old_times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
  for (const std::string& name : Names()) {
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), old_times, 0), 0);
  }
  ASSERT_EQ(WriteFileAtomically(Path("t.cln"), "last"), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"t.cln"});
}

// Saving past the file-size limit must fail and leave the old file as it was.
TEST_F(FilesTest, FailedSaveLeavesOldFileAndNoTemporary) {
  const std::string old = "old contents\r\n";
  Put("keep.cln", old);
  EXPECT_EQ(RunWithFileSizeLimit(
                100, [&] { return WriteFileAtomically(Path("keep.cln"), std::string(5000, 'n')); }),
            kErrFileSizeLimit);
  EXPECT_EQ(Get("keep.cln"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.cln"});
}

// Root may write any file, so as root the save runs as a second user.
TEST_F(FilesTest, WriteProtectedFileIsNotReplaced) {
  Put("ro.cln", "old");
  ASSERT_EQ(chmod(Path("ro.cln").c_str(), 0444), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(WriteFileAtomically(Path("ro.cln"), "new"), 70);
  } else {
    constexpr uid_t kOtherUser = 41004;
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) {
        _exit(99);
      }
      _exit(WriteFileAtomically(Path("ro.cln"), "new"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 70);
  }
  EXPECT_EQ(Get("ro.cln"), "old");
}

// Saving another user's file in a shared directory, as a member of its
// group: the file becomes the saver's, but keeps its group and its bits.
TEST_F(FilesTest, SavingAnotherUsersFileKeepsItsGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  constexpr gid_t kOwnGroup = 41001, kSharedGroup = 41002;
  constexpr uid_t kOtherUser = 41003;
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  Put("fleet.cln", "old");
  ASSERT_EQ(chown(Path("fleet.cln").c_str(), 0, kSharedGroup), 0);
  ASSERT_EQ(chmod(Path("fleet.cln").c_str(), 0664), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const gid_t groups[] = {kOwnGroup, kSharedGroup};
    if (setgroups(2, groups) != 0 || setgid(kOwnGroup) != 0 || setuid(kOtherUser) != 0) _exit(99);
    _exit(WriteFileAtomically(Path("fleet.cln"), "new"));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Get("fleet.cln"), "new");
  struct stat st;
  ASSERT_EQ(stat(Path("fleet.cln").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, kSharedGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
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
