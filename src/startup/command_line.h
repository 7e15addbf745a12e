// The command line: DOS-style options (/1 /2 /RESERVE /Oname /Iname), their
// POSIX forms, the batch commands and a clone file name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lmr {

enum class BatchCommand {
  None,
  Sheet,
  Identify,
  Read,
  Write,
  ListPorts,
  Export,
  ExportCsv,
  Import,
  ImportCsv,
  Diff,
  Fleet,
  FleetStatus
};

struct CommandLine {
  int com_port = 1;
  bool reserve_mode = false;
  std::string definition_name;  // empty: the program's base name + ".OVL"
  std::string image_name;       // empty: the program's base name + ".INI"
  std::string current_file;     // the last file argument, as typed
  std::string com1_device = "/dev/ttyS0";
  std::string com2_device = "/dev/ttyS1";
  std::string print_to;
  std::string trace_file;
  std::string backup_dir;  // --backup-dir=DIR; empty: the user's state directory
  bool no_backup = false;
  bool no_verify = false;
  bool truncate_names = false;  // --truncate-names: --import-csv cuts names too long
  bool help = false;
  bool version = false;
  BatchCommand batch = BatchCommand::None;
  std::string batch_file;   // FILE of --read, --write, --sheet and --export[-csv];
                            // SETTINGS or CSV of --import[-csv], A of --diff;
                            // MANIFEST of --fleet and --fleet-status
  std::string batch_file2;  // FILE of --import[-csv], B of --diff
  std::string output_file;  // OUT of --sheet and --export[-csv]; empty: standard output
  std::string ports;        // --ports=DEV,DEV,...
  std::string journal;      // --journal=FILE
  std::string ledger;       // --ledger=PLACE
  std::string bench_name;   // --bench-name=NAME
  bool csv = false;         // --csv (of --fleet-status)
  std::string error;        // what is wrong with the command line, naming it
};

// args are argv[1..]. exists, when given, tells whether a path exists: an
// element naming an existing file is a file name even when it looks like
// "/"-joined options ("/opt/ideal.cln"). An unknown option, a second
// command, an argument the command has no use for and an option that does
// nothing for the command leave error set; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& exists = {});

// Appends ext (".CLN", ".OVL", ".INI") when the name part holds no ".".
std::string WithDefaultExtension(const std::string& name, const std::string& ext);

const char* UsageText();

}  // namespace lmr
