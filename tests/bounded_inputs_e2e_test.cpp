// Files that cannot be clone files or definitions end the program's attempt
// at once with one line that says what they are: a device (also through a
// link), a named pipe without a writer, a directory and a file far over its
// size cap, as the definition, the start-up image, the named clone file and
// the file the prompt loads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

class BoundedInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* ext : {"OVL", "cln"}) {
      ASSERT_EQ(symlink("/dev/zero", Path(std::string("zero.") + ext).c_str()), 0);
      ASSERT_EQ(mkfifo(Path(std::string("pipe.") + ext).c_str(), 0600), 0);
      ASSERT_EQ(mkdir(Path(std::string("dir.") + ext).c_str(), 0700), 0);
      MakeSparse(Path(std::string("big.") + ext), 100LL << 20);
    }
    std::ofstream(Path("line.cln"), std::ios::binary) << std::string(10 << 20, '0');
  }
  static void MakeSparse(const std::string& path, off_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }
  std::string Path(const std::string& name) const { return work_.path + "/" + name; }

  struct Kind {
    std::string name;
    std::string says;
  };
  const Kind kinds_[4] = {{"zero", "a device, not a file"},
                          {"pipe", "a named pipe, not a file"},
                          {"dir", "a directory, not a file"},
                          {"big", "too large for its kind"}};
  TempDir work_;
};

// Output of a command that must end with status 1 and one line.
void ExpectOneLine(const std::string& args, const std::string& path, const std::string& says) {
  std::string out;
  int status = RunCommand(ShellQuote(LMR_PROGRAM) + " " + args + " </dev/null 2>&1", &out);
  EXPECT_EQ(status, 1) << args << "\n" << out;
  ASSERT_FALSE(out.empty()) << args;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << args << "\n" << out;
  EXPECT_NE(out.find(path), std::string::npos) << args << "\n" << out;
  EXPECT_NE(out.find(says), std::string::npos) << args << "\n" << out;
}

TEST_F(BoundedInputs, CommandLinesEndWithOneLine) {
  for (const Kind& k : kinds_) {
    const std::string ovl = Path(k.name + ".OVL");
    const std::string cln = Path(k.name + ".cln");
    // The screen program reports a bad definition before it takes the terminal.
    ExpectOneLine("--definition=" + ShellQuote(ovl), ovl, "No Initial File. ");
    ExpectOneLine("--definition=" + ShellQuote(ovl), ovl, k.says);
    ExpectOneLine("--definition=" + ShellQuote(ovl) + " --sheet", ovl, k.says);
    ExpectOneLine("--image=" + ShellQuote(cln) + " --sheet", cln, k.says);
    ExpectOneLine("--sheet " + ShellQuote(cln), cln, k.says);
    ExpectOneLine("--com1=/dev/null --write " + ShellQuote(cln), cln, k.says);
  }
  ExpectOneLine("--sheet " + ShellQuote(Path("line.cln")), Path("line.cln"),
                "clone files are at most 64 KB");
}

TEST_F(BoundedInputs, ScreenShowsWhatTheStartAndLoadedFilesAre) {
  TmuxSession session(ShellQuote(LMR_PROGRAM) + " --image=" + ShellQuote(Path("pipe.cln")),
                      work_.path, 80, 25);
  ASSERT_TRUE(session.WaitFor("ERROR: Path/file access error - a named pipe, not a file"))
      << session.Screen();

  // The file prompt's Load, each name typed key by key.
  for (const char* name : {"zero.cln", "big.cln"}) {
    ASSERT_TRUE(session.Steps({{"Escape", "Screens"}, {"F", "Load file"}, {"L", "FILE: "}}))
        << session.Screen();
    const std::string typed = name;
    for (size_t i = 0; i < typed.size(); ++i) {
      session.Keys({typed.substr(i, 1)});
      ASSERT_TRUE(session.WaitFor("FILE: " + typed.substr(0, i + 1))) << session.Screen();
    }
    session.Keys({"Enter"});
    const std::string says =
        typed == "zero.cln" ? "a device, not a file" : "too large for its kind";
    ASSERT_TRUE(session.WaitFor("ERROR: Path/file access error - " + says)) << session.Screen();
  }
  EXPECT_TRUE(session.Running());
}

}  // namespace
}  // namespace lmr::e2e
