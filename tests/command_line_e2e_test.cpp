// How the real program ends on the command lines that never reach a screen.
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

TEST(CommandLineE2e, ExitStatusAndMessage) {
  struct Case {
    std::string args;
    int status;
    std::string says;  // on stdout or stderr
  } cases[] = {
      {"--help", 0, "usage: lmrconfig"},
      {"--version", 0, "lmrconfig 1.0.0"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--read", 2, "needs a value"},
      {"--trace=/nonexistent/dir/t.log --identify", 2,
       "cannot write the trace file /nonexistent/dir/t.log: no such directory"},
      {"--definition=missing --sheet", 1, "No Initial File."},
      {"--sheet /nonexistent.cln", 1, "/nonexistent.cln"},
  };
  for (const Case& c : cases) {
    std::string out;
    int status = RunCommand(ShellQuote(LMR_PROGRAM) + " " + c.args + " 2>&1", &out);
    EXPECT_EQ(status, c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
}  // namespace lmr::e2e
