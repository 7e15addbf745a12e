// Files that cannot be clone files or definitions end the program's attempt
// at once with one line that says what they are: a device (also through a
// link), a named pipe without a writer, a directory and a file far over its
// size cap, as the definition, the start-up image, the named clone file and
// the file the prompt loads; settings read from a file or standard input are
// held to their own cap.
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
    for (const char* ext : {"OVL", "cln", "txt"}) {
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
    std::string says;  // of a definition; "" where a clone file's words follow
    std::string says_clone;
  };
  const Kind kinds_[4] = {{"zero", "a device, not a file", ""},
                          {"pipe", "a named pipe, not a file", ""},
                          {"dir", "a directory, not a file", ""},
                          {"big", "too large for a definition; definition files are at most 4 MB",
                           "too large for a clone file; clone files are at most 64 KB"}};
  TempDir work_;
};

// Output of a command that must end with status (1 unless given) and one
// line; feed, when given, is a command whose output is its standard input.
void ExpectOneLine(const std::string& args, const std::string& path, const std::string& says,
                   int status_wanted = 1, const std::string& feed = "") {
  std::string out;
  const std::string program = ShellQuote(LMR_PROGRAM) + " " + args;
  int status =
      RunCommand((feed.empty() ? program + " </dev/null" : feed + " | " + program) + " 2>&1", &out);
  EXPECT_EQ(status, status_wanted) << args << "\n" << out;
  ASSERT_FALSE(out.empty()) << args;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << args << "\n" << out;
  EXPECT_NE(out.find(path), std::string::npos) << args << "\n" << out;
  EXPECT_NE(out.find(says), std::string::npos) << args << "\n" << out;
}

TEST_F(BoundedInputs, CommandLinesEndWithOneLine) {
  for (const Kind& k : kinds_) {
    const std::string ovl = Path(k.name + ".OVL");
    const std::string cln = Path(k.name + ".cln");
    const std::string& says_clone = k.says_clone.empty() ? k.says : k.says_clone;
    // The screen program reports a bad definition before it takes the terminal.
    ExpectOneLine("--definition=" + ShellQuote(ovl), ovl, "No Initial File. ");
    ExpectOneLine("--definition=" + ShellQuote(ovl), ovl, k.says);
    ExpectOneLine("--definition=" + ShellQuote(ovl) + " --sheet", ovl, k.says);
    ExpectOneLine("--image=" + ShellQuote(cln) + " --sheet", cln, says_clone);
    ExpectOneLine("--sheet " + ShellQuote(cln), cln, says_clone);
    ExpectOneLine("--com1=/dev/null --write " + ShellQuote(cln), cln, says_clone);
  }
  ExpectOneLine("--sheet " + ShellQuote(Path("line.cln")), Path("line.cln"),
                "clone files are at most 64 KB");
}

// Settings and channel lists, from a file or from standard input, end at
// their cap however much more there is, and the line names that cap.
TEST_F(BoundedInputs, SettingsAreHeldToTheirCap) {
  const std::string says =
      "too large for a settings file; settings, CSV and manifest files are at most 4 MB";
  const std::string unit = ShellQuote(Path("unit.cln"));
  for (const char* command : {"--import", "--import-csv"}) {
    SCOPED_TRACE(command);
    // More than the cap, and far less than "for ever" should a cap be missing.
    ExpectOneLine(std::string(command) + " - " + unit, "standard input", says, 2,
                  "head -c 64M /dev/zero");
    ExpectOneLine(std::string(command) + " " + ShellQuote(Path("big.txt")) + " " + unit,
                  Path("big.txt"), says, 2);
  }
  EXPECT_NE(access(Path("unit.cln").c_str(), F_OK), 0) << "nothing was saved";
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
        typed == "zero.cln" ? "a device, not a file" : "too large for a clone file";
    ASSERT_TRUE(session.WaitFor("ERROR: Path/file access error - " + says)) << session.Screen();
  }
  EXPECT_TRUE(session.Running());
}

}  // namespace
}  // namespace lmr::e2e
