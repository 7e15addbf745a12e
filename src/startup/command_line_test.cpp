/*
 * Runs ParseCommandLine and WithDefaultExtension on fixed inputs and compares the resulting
 * fields. Nothing touches the disk: where the existence of a path matters, a lambda answers for
 * it. Tests with many similar inputs loop over a table of cases, while the others check one parsed
 * line after another.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(CommandLine, OptionsAndFiles) {
  // One row holds the arguments and the fields expected from them; the error text is not compared
  // here.
  struct Case {
    std::vector<std::string> args;
    int port;
    bool reserve;
    std::string file;
    std::string definition;
    std::string image;
  };
  const Case cases[] = {
      {{}, 1, false, "", "", ""},
      {{"/2", "RADIO"}, 2, false, "RADIO", "", ""},
      {{"/1/RESERVE"}, 1, true, "", "", ""},
      {{"/2/reserve"}, 2, true, "", "", ""},
      {{"-2", "--RESERVE"}, 2, true, "", "", ""},
      {{"/3"}, 1, false, "/3", "", ""},
      {{"/OTEST", "/ITEST"}, 1, false, "", "TEST", "TEST"},
      {{"--definition=Other.OVL", "--image=x.ini"}, 1, false, "", "Other.OVL", "x.ini"},
      {{"--", "-dash.cln"}, 1, false, "-dash.cln", "", ""},
      {{"--", "--reserve"}, 1, false, "--reserve", "", ""},
      {{"/home/tech/fleet.cln"}, 1, false, "/home/tech/fleet.cln", "", ""},
  };
  for (const Case& c : cases) {
    // No exists function is passed, so the slash elements are judged by their form alone: "/OTEST"
    // is an option, while "/3" and "/home/tech/fleet.cln" contain a word that is none and become
    // files.
    CommandLine cl = ParseCommandLine(c.args);
    // The first row has no arguments, so args[0] can't serve as its label.
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(cl.com_port, c.port) << label;
    EXPECT_EQ(cl.reserve_mode, c.reserve) << label;
    EXPECT_EQ(cl.current_file, c.file) << label;
    EXPECT_EQ(cl.definition_name, c.definition) << label;
    EXPECT_EQ(cl.image_name, c.image) << label;
  }
}

TEST(CommandLine, ExistingPathIsAFileEvenWhenItReadsAsOptions) {
  // Both "opt" and "ideal.cln" pass as option words. Without this answer the path would set the
  // definition to "pt" and the image to "deal.cln".
  auto exists = [](const std::string& name) { return name == "/opt/ideal.cln"; };
  CommandLine cl = ParseCommandLine({"/opt/ideal.cln"}, exists);
  EXPECT_EQ(cl.current_file, "/opt/ideal.cln");
  EXPECT_EQ(cl.definition_name, "");
}

// Only a name that reads as options is looked up on disk: the others are
// file names whether they exist or not.
TEST(CommandLine, OnlyNamesThatReadAsOptionsAreLookedUp) {
  std::vector<std::string> asked;
  auto exists = [&asked](const std::string& name) {
    asked.push_back(name);
    return false;
  };
  CommandLine cl = ParseCommandLine({"--import", "s.txt", "/home/radio.cln", "/RESERVE"}, exists);
  // "s.txt" has no leading slash and "/home/radio.cln" fails at "home", so neither gets as far as
  // the lookup.
  EXPECT_EQ(asked, std::vector<std::string>{"/RESERVE"});
  EXPECT_EQ(cl.batch_file, "s.txt");
  EXPECT_EQ(cl.batch_file2, "/home/radio.cln");
  EXPECT_TRUE(cl.reserve_mode);
  EXPECT_EQ(cl.error, "");
}

// Every argument counts, however many there are: none is dropped unseen.
TEST(CommandLine, EveryArgumentIsTakenOrRefused) {
  // The limited options here all include the fleet in their masks, so none is refused, and the one
  // operand goes to current_file.
  CommandLine cl = ParseCommandLine({"--fleet=m.csv", "--ports=a,b", "--journal=j", "--no-backup",
                                     "--no-verify", "--backup-dir=d", "--trace=t", "--reserve",
                                     "--definition=x", "--image=y", "template.cln"});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.current_file, "template.cln");
  std::vector<std::string> args;
  for (int i = 1; i <= 10; ++i) args.push_back("f" + std::to_string(i));
  // The limit for the screen is 1, so the second of the ten names is the one reported.
  EXPECT_EQ(ParseCommandLine(args).error,
            "unexpected argument f2: the screen edits one clone file");
  cl = ParseCommandLine({"--export-csv", "a.cln", "out.csv"});
  EXPECT_EQ(cl.batch_file, "a.cln");
  EXPECT_EQ(cl.output_file, "out.csv");
  cl = ParseCommandLine({"--import", "-", "b.cln"});
  // The second file of an import is the clone file and goes to batch_file2, unlike the second file
  // of an export.
  EXPECT_EQ(cl.output_file, "");
}

TEST(CommandLine, BatchCommandsAndDevices) {
  CommandLine cl = ParseCommandLine({"--read", "out.cln", "--com1=/dev/ttyUSB0", "--trace=t.log"});
  EXPECT_EQ(cl.batch, BatchCommand::Read);
  EXPECT_EQ(cl.batch_file, "out.cln");
  EXPECT_EQ(cl.com1_device, "/dev/ttyUSB0");
  EXPECT_EQ(cl.trace_file, "t.log");
  // Covers the "=" form of the value; the --read case above covers the value as a separate
  // argument.
  cl = ParseCommandLine({"--write=in.cln", "/2"});
  EXPECT_EQ(cl.batch, BatchCommand::Write);
  EXPECT_EQ(cl.batch_file, "in.cln");
  EXPECT_EQ(cl.com_port, 2);
  cl = ParseCommandLine({"--sheet"});
  // The file of --sheet is optional, so its absence leaves batch_file empty.
  EXPECT_EQ(cl.batch, BatchCommand::Sheet);
  EXPECT_EQ(cl.batch_file, "");
  cl = ParseCommandLine({"--sheet", "a.cln", "--print-to=p.txt"});
  EXPECT_EQ(cl.batch_file, "a.cln");
  EXPECT_EQ(cl.print_to, "p.txt");
  // --read is the last argument here, so there is nothing to take as its value.
  EXPECT_FALSE(ParseCommandLine({"--read"}).error.empty());
  EXPECT_FALSE(ParseCommandLine({"--bogus"}).error.empty());
  EXPECT_TRUE(ParseCommandLine({"--HELP"}).help);
}

TEST(CommandLine, SendSafeguardsAndThePortList) {
  CommandLine cl = ParseCommandLine({"--write=in.cln", "--backup-dir", "/var/keep"});
  EXPECT_EQ(cl.backup_dir, "/var/keep");
  EXPECT_FALSE(cl.no_backup);
  EXPECT_FALSE(cl.no_verify);
  // The limited options stand before the command, which works only because their check waits for
  // the end of the pass.
  cl = ParseCommandLine({"--no-backup", "--no-verify", "--write=in.cln"});
  EXPECT_TRUE(cl.no_backup);
  EXPECT_TRUE(cl.no_verify);
  EXPECT_EQ(ParseCommandLine({"--list-ports"}).batch, BatchCommand::ListPorts);
  // A missing value is an error even though no command is given and the screen would accept the
  // option.
  EXPECT_FALSE(ParseCommandLine({"--backup-dir"}).error.empty());
}

TEST(CommandLine, SettingsCommandsTakeTheirFiles) {
  struct Case {
    std::vector<std::string> args;
    BatchCommand batch;
    std::string first, second;
    // The default lets rows that should succeed leave this out.
    bool error = false;
  } cases[] = {
      {{"--export"}, BatchCommand::Export, "", ""},
      {{"--EXPORT", "a.cln", "--reserve"}, BatchCommand::Export, "a.cln", ""},
      {{"--export-csv", "--reserve"}, BatchCommand::ExportCsv, "", ""},
      {{"--import", "-", "b.cln"}, BatchCommand::Import, "-", "b.cln"},
      {{"--import-csv", "c.csv", "b.cln"}, BatchCommand::ImportCsv, "c.csv", "b.cln"},
      {{"--diff", "a.cln", "b.cln"}, BatchCommand::Diff, "a.cln", "b.cln"},
      {{"--diff", "a.cln"}, BatchCommand::Diff, "", "", true},
      {{"--import", "s.txt"}, BatchCommand::Import, "", "", true},
  };
  for (const Case& c : cases) {
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.batch, c.batch) << c.args[0];
    // In the rows with a file missing, TakeOperands returns before storing anything, so both
    // fields stay empty although batch is already set.
    EXPECT_EQ(cl.batch_file, c.first) << c.args[0];
    EXPECT_EQ(cl.batch_file2, c.second) << c.args[0];
    EXPECT_EQ(!cl.error.empty(), c.error) << c.args[0];
  }
}

TEST(CommandLine, DefaultExtension) {
  EXPECT_EQ(WithDefaultExtension("RADIO", ".CLN"), "RADIO.CLN");
  EXPECT_EQ(WithDefaultExtension("radio.dat", ".CLN"), "radio.dat");
  // A trailing dot counts as an extension, which lets a user name a file without one being added.
  EXPECT_EQ(WithDefaultExtension("name.", ".CLN"), "name.");
  // The dot in "dir.v2" belongs to the directory and must not stop the extension.
  EXPECT_EQ(WithDefaultExtension("../dir.v2/radio", ".CLN"), "../dir.v2/radio.CLN");
  EXPECT_EQ(WithDefaultExtension("", ".CLN"), "");
}

}  // namespace
}  // namespace lmr
