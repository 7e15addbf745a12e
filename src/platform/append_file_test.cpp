/*
 * Checks durable appends, SHA-256 digests and UTC timestamps. The append tests work on real files
 * in a temporary directory and read the result back, once after competing writes from forked
 * processes. The digest and timestamp tests touch no files and compare returned text.
 */
#include "platform/append_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "platform/sha256.h"
#include "platform/utc_time.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

TEST(AppendFileTest, TheFirstTextGoesOnlyIntoANewFile) {
  TempDirectory dir;
  std::string path = dir.path + "/log";
  ASSERT_EQ(AppendDurably(path, "one\n", "head\n"), 0);
  // The second call passes the same header, but the file already has a size above zero, so only
  // "two" is added.
  ASSERT_EQ(AppendDurably(path, "two\n", "head\n"), 0);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "head\none\ntwo\n");
}

// Jobs started at the same moment on one new journal: one header between them.
TEST(AppendFileTest, WritersInSeveralProcessesPutTheFirstTextOnce) {
  TempDirectory dir;
  const std::string path = dir.path + "/log";
  // Eight processes with fifty lines each must leave 400 lines and one header.
  constexpr int kWriters = 8, kLines = 50;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kLines; ++i) failed += AppendDurably(path, "line\n", "head\n") != 0;
      // _exit ends the child without running destructors, so the temporary directory is not
      // removed under the other writers. The status is the number of failed appends, at most 50,
      // which fits in the eight bits that waitpid reports.
      _exit(failed);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Every child is waited for before the file is read, so the counts cover finished writes only.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::ifstream in(path);
  std::string line;
  int heads = 0, lines = 0;
  while (std::getline(in, line)) {
    // Only whole lines are counted: text torn or mixed by two writers would match neither word and
    // leave a count short.
    heads += line == "head";
    lines += line == "line";
  }
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(lines, kWriters * kLines);
}

TEST(AppendFileTest, ALinkIsNotFollowed) {
  TempDirectory dir;
  const std::string target = dir.path + "/target";
  // The link's target does not exist. An open that followed the link would create it, so its
  // absence afterwards shows that nothing was written through the link.
  ASSERT_EQ(symlink(target.c_str(), (dir.path + "/log").c_str()), 0);
  EXPECT_EQ(AppendDurably(dir.path + "/log", "line\n", "head\n"), kErrIsLink);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// Padding adds one byte and an eight-byte length: 55 + 9 fills a 64-byte block exactly, while 56
// needs a second one. Lengths 63 to 65 cross the block boundary of the data itself.
TEST(Sha256Test, KnownDigests) {
  // Published vectors, and lengths on each side of the one- and two-block tails.
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(1024, '\0'), "5f70bf18a086007016e948b04aed3b82103a36bea41755b6cddfaf10ace3c6ef"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
  }
  // All 256 values in one input also cover bytes above 127, which are negative where char is
  // signed.
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  EXPECT_EQ(Sha256Hex(every_byte),
            "40aff2e9d2d8922e47afd4648e6967497158785fbd1da870e7110266bf944880");
}

TEST(UtcTimeTest, IsoFormToTheSecond) {
  std::string now = UtcTimestamp();
  // Ten characters of date, "T", eight of time and "Z" make 20; the fine form puts "." and three
  // digits before the "Z".
  ASSERT_EQ(now.size(), 20u);
  EXPECT_EQ(now[4], '-');
  EXPECT_EQ(now[10], 'T');
  EXPECT_EQ(now.back(), 'Z');
  std::string fine = UtcTimestamp(true);
  ASSERT_EQ(fine.size(), 24u);
  EXPECT_EQ(fine[19], '.');
}

}  // namespace
}  // namespace lmr
