/*
 * Checks the text that --sheet writes to standard output, mainly by comparing it with what the
 * running program prints from its Print menu. Each test works in a temporary directory of its own,
 * where Sheet also leaves the error output as err.txt, so the sheet itself stays free of messages.
 * Texts pass through Comparable before they are compared, because paging and print times differ
 * between two runs. The tests that need the menus drive the program through a TmuxSession and wait
 * for each screen before sending the next key.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// The printed text without line ends and form feeds, and with the date and
// time of every title line left out.
std::string Comparable(std::string text) {
  std::erase(text, '\n');
  std::erase(text, '\f');
  static const std::regex when(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)");
  return std::regex_replace(text, when, "<when>");
}

// The args go to the shell unquoted, so they can be an option, a file name or nothing. Each call
// overwrites err.txt, which therefore tells about the latest run only.
std::string Sheet(const TempDir& dir, const std::string& args, int* status = nullptr) {
  std::string out;
  int r = RunCommand("cd " + ShellQuote(dir.path) + " && " + ShellQuote(LMR_PROGRAM) + " --sheet " +
                         args + " 2>" + ShellQuote(dir.path + "/err.txt"),
                     &out);
  if (status != nullptr) *status = r;
  return out;
}

TEST(SheetCommand, DefaultImageMatchesPrintAll) {
  TempDir dir;
  int status = -1;
  const std::string sheet = Sheet(dir, "", &status);
  ASSERT_EQ(status, 0) << ReadFile(dir.path + "/err.txt");
  // rfind with position 0 looks at the start of the text only, so this means "begins with".
  EXPECT_EQ(sheet.rfind("NONAME.CLN ", 0), 0u);
  EXPECT_EQ(sheet.find('\f'), std::string::npos);
  EXPECT_EQ(sheet.back(), '\n');
  EXPECT_NE(sheet.find("\n| 01 |DISPATCH|"), std::string::npos);

  const std::string printed_path = dir.path + "/printed.txt";
  // The relative name works because the session starts the program in dir.path, where printed_path
  // points.
  TmuxSession s(ShellQuote(LMR_PROGRAM) + " --print-to=printed.txt", dir.path, 80, 25);
  ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
  ASSERT_TRUE(s.Steps({{"Escape", "Print"}, {"p", "All screens"}})) << s.Screen();
  s.Keys({"a"});
  std::string printed;
  // The form feed ends the job, so waiting for it keeps the test from comparing a file that is
  // still being written.
  ASSERT_TRUE(WaitUntil([&] {
    printed = ReadFile(printed_path);
    return printed.find('\f') != std::string::npos;
  })) << s.Screen();
  ASSERT_TRUE(s.WaitForStatus("NONAME.CLN")) << s.Screen();  // back from printing
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
  s.Keys({"q"});
  EXPECT_TRUE(s.WaitForExit()) << s.Screen();

  EXPECT_EQ(printed.find('\f'), printed.size() - 1) << "one job, ended by its form feed";
  EXPECT_EQ(Comparable(printed), Comparable(sheet));
}

// Printing this screen to a printer that fails shows the error on the status
// line, and the program goes on.
TEST(SheetCommand, PrinterErrorsShowOnTheStatusLine) {
  TempDir dir;
  // Two directories to use as PATH: in none there is no lp to run, and in failing lp reads its
  // whole input and then exits with 2, so the failure is its status and not a broken pipe.
  RunCommand("mkdir " + ShellQuote(dir.path + "/none") + " " + ShellQuote(dir.path + "/failing") +
             " && printf '#!/bin/sh\\ncat >/dev/null\\nexit 2\\n' > " +
             ShellQuote(dir.path + "/failing/lp") + " && chmod +x " +
             ShellQuote(dir.path + "/failing/lp"));
  const std::string program = ShellQuote(LMR_PROGRAM);
  // The PATH assignment stands before the program's name and so holds for the program alone. The
  // failing case keeps /usr/bin and /bin because its lp script needs cat.
  const struct {
    std::string command;
    const char* message;
  } cases[] = {
      {program + " --print-to=missing/out.txt", "ERROR: File not found"},
      {"PATH=" + ShellQuote(dir.path + "/none") + " " + program,
       "ERROR: Device unavailable - cannot run lp; use --print-to=FILE"},
      {"PATH=" + ShellQuote(dir.path + "/failing") + ":/usr/bin:/bin " + program,
       "ERROR: Device fault"},
  };
  for (const auto& c : cases) {
    TmuxSession s(c.command, dir.path, 80, 25);
    ASSERT_TRUE(s.WaitFor("DISPATCH")) << s.Screen();
    ASSERT_TRUE(s.Steps({{"Escape", "Print"}, {"p", "This screen"}})) << s.Screen();
    s.Keys({"t"});
    EXPECT_TRUE(s.WaitFor(c.message)) << c.command << "\n" << s.Screen();
    s.Keys({"Escape"});
    ASSERT_TRUE(s.WaitFor("Screens")) << s.Screen();
    s.Keys({"q"});
    // A failed print must not change the exit status.
    EXPECT_TRUE(s.WaitFor("PROGRAM-EXITED 0")) << c.command << "\n" << s.Screen();
  }
}

TEST(SheetCommand, ServiceScreenOnlyInReserveMode) {
  TempDir dir;
  int status = -1;
  EXPECT_EQ(Sheet(dir, "").find("[ Service Settings ]"), std::string::npos);
  const std::string reserve = Sheet(dir, "--reserve", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(reserve.find("[ Service Settings ]"), std::string::npos);
}

TEST(SheetCommand, NamedFileAndUnloadableFiles) {
  TempDir dir;
  std::ofstream(dir.path + "/bad.cln") << "not a clone file\n";
  RunCommand("cp " + ShellQuote(std::string(LMR_SOURCE_DIR) + "/data/lmrconfig.INI") + " " +
             ShellQuote(dir.path + "/copy.cln"));
  int status = -1;
  std::string named = Sheet(dir, "copy.cln", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(named.rfind("copy.cln ", 0), 0u);
  static const std::regex title("copy\\.cln <when>");
  // The title names the file, so it is replaced before comparing. Comparable has to run first, as
  // the pattern expects the time to be <when> already.
  EXPECT_EQ(std::regex_replace(Comparable(named), title, "NONAME.CLN <when>"),
            Comparable(Sheet(dir, "")));

  for (const char* file : {"missing.cln", "bad.cln"}) {
    std::string out = Sheet(dir, file, &status);
    EXPECT_EQ(status, 1) << file;
    EXPECT_EQ(out, "") << file;
    std::string err = ReadFile(dir.path + "/err.txt");
    EXPECT_EQ(err.rfind(std::string(file) + ": ", 0), 0u) << err;
    // Exactly one line of error, which begins with the file's name.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
}  // namespace lmr::e2e
