// The settings commands as a script runs them: exit statuses, the files
// they write and the files they leave alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "testing/temp_directory.h"
#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// Returned already quoted, because callers splice it into shell command lines.
std::string Program() {
  return ShellQuote(LMR_PROGRAM);
}

// Returned unquoted, since std::filesystem takes it as it is; a caller that puts it into a command
// wraps it in ShellQuote first.
std::string Example(const std::string& name) {
  return std::string(LMR_SOURCE_DIR) + "/examples/" + name;
}

// Runs the program with args; out gets what it printed.
int RunProgram(const std::string& args, std::string* out) {
  // RunCommand appends to out, so without this the text of an earlier run would still be in front
  // and the whole-output comparisons below would fail on the second use of one string.
  out->clear();
  // Error messages go into the same string as normal output, so a test can compare either. The
  // args reach the shell as they are; callers quote the paths in them.
  return RunCommand(Program() + " " + args + " 2>&1", out);
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsE2e, OneValueEditedInManyFilesWithExportSedAndImport) {
  TempDirectory dir;
  // The edit works on copies, so the examples stay as they were and serve as the reference for the
  // diffs below.
  for (const char* name : {"fleet-dispatch.cln", "site-b-uhf.cln"}) {
    std::filesystem::copy_file(Example(name), dir.Dir() + "/" + name);
  }
  // The `|| exit 1` stops the loop at the first failed import; without it the script's status
  // would be that of the last file alone.
  const std::string script =
      "cd " + ShellQuote(dir.Dir()) + " && for f in *.cln; do " + Program() +
      " --export \"$f\" | sed 's/^general.squelch-level.value = .*/general.squelch-level.value "
      "= 2/' > \"$f.txt\" && " +
      Program() + " --import \"$f.txt\" \"$f\" || exit 1; done";
  std::string out;
  ASSERT_EQ(RunCommand(script + " 2>&1", &out), 0) << out;
  for (const char* name : {"fleet-dispatch.cln", "site-b-uhf.cln"}) {
    // --diff exits with 1 when the files differ, so 1 is the success here. Comparing the whole
    // output shows that the squelch level is the one value that changed and that the other
    // exported lines came back unaltered.
    ASSERT_EQ(
        RunProgram("--diff " + ShellQuote(Example(name)) + " " + ShellQuote(dir.Dir() + "/" + name),
                   &out),
        1);
    EXPECT_EQ(out, "general.squelch-level.value: 4.000 -> 2.000\n");
  }
}

TEST(SettingsE2e, ARefusedImportLeavesTheFileByteIdentical) {
  TempDirectory dir;
  const std::string file = dir.Dir() + "/unit.cln";
  std::filesystem::copy_file(Example("fleet-dispatch.cln"), file);
  const std::string before = ReadFile(file);
  const std::string settings = dir.Dir() + "/change.txt";
  // The first line is acceptable and the second is not, so an import that applied lines as it read
  // them would already have changed the name. 151.6251 MHz is 151625.1 kHz, a multiple of neither
  // 5 nor 6.25; 151.625 would be a multiple of both.
  Write(settings,
        "channels.01.name = NEW\n"
        "channels.02.receive-mhz = 151.6251\n");
  std::string out;
  EXPECT_EQ(RunProgram("--import " + ShellQuote(settings) + " " + ShellQuote(file), &out), 1);
  // The number after the settings path is the line within that file, here the second.
  EXPECT_EQ(out, settings +
                     ":2: channels.02.receive-mhz: \"151.6251\" refused: not on the 5 or "
                     "6.25 kHz step\n");
  EXPECT_EQ(ReadFile(file), before);
  // The two entries are unit.cln and change.txt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Dir()),
                          std::filesystem::directory_iterator()),
            2);  // no temporary file left behind
}

TEST(SettingsE2e, ImportFromStandardInputIntoANewFileStartsFromTheDefaultImage) {
  TempDirectory dir;
  const std::string file = dir.Dir() + "/new.cln";
  std::string out;
  // The target does not exist yet, and "-" in place of the settings path makes the import read the
  // pipe.
  ASSERT_EQ(RunCommand("echo 'channels.01.name = NEWUNIT' | " + Program() + " --import - " +
                           ShellQuote(file) + " 2>&1",
                       &out),
            0)
      << out;
  ASSERT_EQ(RunProgram("--export " + ShellQuote(file), &out), 0);
  // The newlines on both sides make this match a whole line, so a longer value that merely starts
  // with NEWUNIT would not pass.
  EXPECT_NE(out.find("\nchannels.01.name = NEWUNIT\n"), std::string::npos);
  // The input never mentioned this key, so its value can only come from the image the import
  // started with.
  EXPECT_NE(out.find("\ngeneral.radio-name.value = LMR-24 FLEET\n"), std::string::npos);
}

// Runs a table of commands against the three statuses: 0 for done or no difference, 1 for files
// that differ or content that is refused, 2 for a wrong command line or a file that cannot be
// used.
TEST(SettingsE2e, ExitStatuses) {
  TempDirectory dir;
  const std::string other_model = dir.Dir() + "/other.cln";
  Write(other_model, "99990001\r\n");
  const std::string good = ShellQuote(Example("fleet-dispatch.cln"));
  const std::string refused = dir.Dir() + "/refused.txt";
  Write(refused, "nonsense = 1\n");
  const std::string nothing = dir.Dir() + "/nothing.txt";
  // With no setting in it there is nothing to refuse, so the import gets as far as the target that
  // cannot be written.
  Write(nothing, "# no settings\n");
  const std::string csv = dir.Dir() + "/bad.csv";
  // Location 99 stands on the second line, after the header, hence the ":2:" in the expected
  // message.
  Write(csv, "Location,Frequency\n99,146.52\n");
  const std::string pipe = dir.Dir() + "/pipe.csv";
  // Nothing ever writes to this pipe, so a program that simply opened it for reading would block
  // and hang the test instead of reporting an error.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--export " + good, 0, "# lmrconfig settings 1; model LMR-24 (2417); definition"},
      {"--export-csv " + good, 0, "Location,Name,Frequency,"},
      {"--diff " + good + " " + good, 0, ""},
      {"--diff " + good + " " + ShellQuote(Example("site-b-uhf.cln")), 1,
       "channels.01.name: DISPATCH -> SITE-B1\n"},
      {"--import " + ShellQuote(refused) + " " + ShellQuote(dir.Dir() + "/x.cln"), 1,
       "refused: unknown key"},
      {"--import-csv " + ShellQuote(csv) + " " + ShellQuote(dir.Dir() + "/x.cln"), 1,
       ":2: location 99 is beyond the channels (1 to 24)"},
      {"--export /nonexistent.cln", 2, "/nonexistent.cln: "},
      {"--export " + ShellQuote(other_model), 2, other_model + ": "},
      {"--diff " + good + " /nonexistent.cln", 2, "/nonexistent.cln: "},
      {"--diff " + good, 2, "--diff needs two clone files"},
      {"--import /nonexistent.txt " + good, 2, "/nonexistent.txt: "},
      {"--import " + ShellQuote(nothing) + " /nonexistent/dir/x.cln", 2,
       "/nonexistent/dir/x.cln: "},
      {"--import-csv " + ShellQuote(pipe) + " " + good, 2, "a named pipe, not a file"},
      {"--export /dev/null", 2, "/dev/null: Path/file access error (a device, not a file"},
      {"--export --bogus", 2, "unknown option --bogus"},
      {"--definition=missing --export", 2, "No Initial File."},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunProgram(c.args, &out), c.status) << c.args << "\n" << out;
    // An empty says is found in any output, so the diff of a file with itself is checked by its
    // status alone.
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // Both refused imports above name x.cln as their target, and neither may create it.
  EXPECT_FALSE(std::filesystem::exists(dir.Dir() + "/x.cln"));
}

// Output that cannot be written is an error that names its cause.
TEST(SettingsE2e, AnOutputThatCannotBeWrittenIsAnError) {
  const std::string good = ShellQuote(Example("fleet-dispatch.cln"));
  const std::string commands[] = {"--export " + good, "--export-csv " + good,
                                  "--diff " + good + " " + ShellQuote(Example("site-b-uhf.cln"))};
  for (const std::string& command : commands) {
    // /dev/full fails writes with "no space", and `>&-` starts the program with standard output
    // closed.
    for (const auto& [redirect, says] :
         {std::pair{">/dev/full", "lmrconfig: standard output: No space left on device\n"},
          std::pair{">&-", "lmrconfig: standard output: Bad file descriptor\n"}}) {
      std::string out;
      // The order of the redirections matters: 2>&1 first ties the error stream to the pipe this
      // test reads, and only then is standard output sent elsewhere. The other way round the
      // message would be lost too. Status 2 also has to win over the 1 that --diff gives for
      // differing files.
      EXPECT_EQ(RunCommand(Program() + " " + command + " 2>&1 " + redirect, &out), 2)
          << command << redirect;
      EXPECT_EQ(out, says) << command << redirect;
    }
  }
}

}  // namespace
}  // namespace lmr::e2e
