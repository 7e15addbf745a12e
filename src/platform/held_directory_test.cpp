/*
 * Runs HoldPrivateDirectory and CreateNewFile against real directories under a temporary one,
 * checking both the returned codes and what is left on disk. A directory has to be held before a
 * file can be made in it, because CreateNewFile works relative to the held descriptor. One test
 * repeats that sequence in several processes at once; the others plant a link under the wanted
 * name or prepare directories that must be refused.
 */
#include "platform/held_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/errors.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The directory does not exist beforehand, so the children may also compete to create it. Each
// writes different text: had one replaced another's file, the set would end up with fewer than 8
// entries.
TEST(HeldDirectoryTest, ProcessesTakingOneNameAtOnceEachGetAFileOfTheirOwn) {
  TempDirectory temp;
  const std::string dir = temp.path + "/backups";
  constexpr int kProcesses = 8;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      HeldDirectory held;
      std::string why, path;
      bool ok = HoldPrivateDirectory(dir, held, why) == kErrNone &&
                CreateNewFile(held, "RADIO-2417-20261224T101500Z.cln",
                              "memory of radio " + std::to_string(i), path) == kErrNone;
      // _exit runs no destructors, so the child's copy of temp cannot clean up the directory its
      // siblings still use.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> contents;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // With position 0, rfind matches only at the start, so "-2" names pass while a leftover
    // ".new-..." name gives npos.
    EXPECT_EQ(entry.path().filename().string().rfind("RADIO-2417-20261224T101500Z", 0), 0u)
        << entry.path();  // no temporary is left
    contents.insert(Read(entry.path()));
  }
  EXPECT_EQ(contents.size(), static_cast<size_t>(kProcesses));
}

TEST(HeldDirectoryTest, AFilePlantedUnderTheNameIsNeverWrittenThrough) {
  TempDirectory temp;
  const std::string dir = temp.path + "/backups";
  HeldDirectory held;
  std::string why, path;
  ASSERT_EQ(HoldPrivateDirectory(dir, held, why), kErrNone) << why;
  std::string target = temp.Touch("precious");
  // The link itself occupies R.cln, so the first attempt fails with EEXIST and n = 2 yields
  // R-2.cln.
  ASSERT_EQ(symlink(target.c_str(), (dir + "/R.cln").c_str()), 0);
  ASSERT_EQ(CreateNewFile(held, "R.cln", "backup", path), kErrNone);
  EXPECT_EQ(path, dir + "/R-2.cln");
  EXPECT_EQ(Read(target), "x");
  EXPECT_EQ(Read(path), "backup");
}

TEST(HeldDirectoryTest, AFolderOthersCanWriteToOrALinkIsRefusedSayingWhy) {
  TempDirectory temp;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;
  } cases[] = {
      {"group", [](const std::string& d) { fs::create_directory(d), chmod(d.c_str(), 0770); },
       "others can write to it"},
      {"world", [](const std::string& d) { fs::create_directory(d), chmod(d.c_str(), 01777); },
       "others can write to it"},
      {"link",
       [&temp](const std::string& d) {
         temp.MakeDir("real");
         fs::create_directory_symlink(temp.path + "/real", d);
       },
       "link"},
      {"other user",
       [](const std::string& d) {
         fs::create_directory(d);
         chmod(d.c_str(), 0700);
         // Changing the owner normally needs root. A failure is tolerated here because the loop
         // below then finds the owner unchanged and skips the case.
         if (chown(d.c_str(), 65534, 65534) != 0) {
         }
       },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    const std::string dir = temp.path + "/" + c.name;
    c.make(dir);
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    if (std::string(c.name) == "other user" && st.st_uid == geteuid()) continue;  // not root
    HeldDirectory held;
    std::string why;
    EXPECT_NE(HoldPrivateDirectory(dir, held, why), kErrNone) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
  HeldDirectory made;
  std::string why;
  ASSERT_EQ(HoldPrivateDirectory(temp.path + "/new/deep", made, why), kErrNone) << why;
  struct stat st;
  ASSERT_EQ(stat((temp.path + "/new/deep").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace lmr
