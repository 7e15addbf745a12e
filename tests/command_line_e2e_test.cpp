// How the real program ends on the command lines that never reach a screen,
// and the rules every command keeps: unknown options, one command at a time,
// no argument left unused, no option that would do nothing, file names that
// start with "-", and a screen that needs a terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

TEST(CommandLineE2e, ExitStatusAndMessage) {
  TempDir dir;
  std::filesystem::copy_file(LMR_SOURCE_DIR "/examples/site-b-uhf.cln", dir.path + "/unit.cln");
  std::filesystem::copy_file(LMR_SOURCE_DIR "/examples/site-b-uhf.cln", dir.path + "/-dash.cln");
  struct Case {
    std::string args;
    int status;
    std::string says;     // on stdout or stderr; "" for nothing at all
    std::string makes{};  // a file the command writes
  } cases[] = {
      {"--help", 0, "usage: lmrconfig"},
      {"--version", 0, "lmrconfig 1.0.0"},
      {"--read", 2, "needs a value"},
      {"--trace=/nonexistent/dir/t.log --identify", 2,
       "cannot write the trace file /nonexistent/dir/t.log: no such directory"},
      {"--definition=missing --sheet", 1, "No Initial File."},
      {"--sheet /nonexistent.cln", 1, "/nonexistent.cln"},
      // Unknown options of either form, with the one most likely meant.
      {"--bogus", 2, "unknown option --bogus (see --help)"},
      {"--verison", 2, "unknown option --verison (did you mean --version?)"},
      {"-read unit.cln", 2, "unknown option -read (did you mean --read?)"},
      {"-V", 2, "unknown option -V (did you mean --version?)"},
      {"-com1=/dev/ttyUSB0", 2, "unknown option -com1 (did you mean --com1?)"},
      {"-zzz", 2, "unknown option -zzz (see --help)"},
      {"--help=yes", 2, "option --help takes no value"},
      // A file whose name starts with "-" follows "--", or is written "./-".
      {"--export -dash.cln", 2, "unknown option -dash.cln"},
      {"--export -- -dash.cln", 0, "general.squelch-level.value"},
      {"--export ./-dash.cln", 0, "general.squelch-level.value"},
      {"-", 2, "\"-\" (standard input) is read only as the settings of --import and --import-csv"},
      {"--import unit.cln -", 2, "\"-\" (standard input) is read only as the settings"},
      // One command at a time.
      {"--identify --read unit.cln", 2, "--identify and --read cannot be used together"},
      {"--export --sheet", 2, "--export and --sheet cannot be used together"},
      {"--diff unit.cln unit.cln --diff", 2, "--diff is given twice"},
      // Every argument is used, or refused.
      {"unit.cln other.cln", 2, "unexpected argument other.cln: the screen edits one clone file"},
      {"--identify unit.cln", 2, "unexpected argument unit.cln: --identify takes no file name"},
      {"--read=new.cln unit.cln", 2, "unexpected argument unit.cln: --read takes no file name"},
      {"--diff unit.cln unit.cln third.cln", 2,
       "unexpected argument third.cln: --diff takes two files"},
      {"--export unit.cln out.txt extra", 2,
       "unexpected argument extra: --export takes FILE and OUT at most"},
      {"--export-csv unit.cln out.csv extra", 2,
       "unexpected argument extra: --export-csv takes FILE and OUT at most"},
      {"--sheet unit.cln out.txt extra", 2,
       "unexpected argument extra: --sheet takes FILE and OUT at most"},
      {"--export unit.cln settings.txt", 0, "", "settings.txt"},
      {"--export-csv unit.cln channels.csv", 0, "", "channels.csv"},
      {"--sheet unit.cln sheet.txt", 0, "", "sheet.txt"},
      // An option that does nothing for the command.
      {"--ports=/dev/ttyUSB0", 2, "--ports works only with --fleet"},
      {"--identify --ports=/dev/ttyUSB0", 2, "--ports works only with --fleet"},
      {"--sheet --journal=j.txt", 2, "--journal works only with --fleet and --fleet-status"},
      {"--export --no-backup", 2, "--no-backup works only with the screen, --write and --fleet"},
      {"--sheet --print-to=p.txt", 2, "--print-to works only with the screen"},
      {"/2 --export", 2, "/2 works only with the screen, --identify, --read and --write"},
      // The screen on a pipe or a file names the command that writes there.
      {"unit.cln >/dev/null", 2,
       "the screen needs a terminal, and standard output is not one; for the settings as text: "
       "lmrconfig --export unit.cln"},
      {"--reserve >/dev/null", 2, "for the settings as text: lmrconfig --reserve --export\n"},
  };
  for (const Case& c : cases) {
    // Both outputs are read, but for the screen's own redirection of stdout.
    const size_t to = c.args.find(" >");
    const std::string redirect = to == std::string::npos ? " 2>&1" : " 2>&1" + c.args.substr(to);
    std::string out;
    const int status = RunCommand("cd " + ShellQuote(dir.path) + " && " + ShellQuote(LMR_PROGRAM) +
                                      " " + c.args.substr(0, to) + redirect + " </dev/null",
                                  &out);
    EXPECT_EQ(status, c.status) << c.args << "\n" << out;
    if (c.says.empty()) {
      EXPECT_EQ(out, "") << c.args;
    } else {
      EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
    if (c.status == 2) {
      EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << c.args << "\n" << out;
    }
    if (!c.makes.empty()) {
      EXPECT_FALSE(ReadFile(dir.path + "/" + c.makes).empty()) << c.args;
    }
  }
}

}  // namespace
}  // namespace lmr::e2e
