#include "startup/command_line.h"

#include "image/conversions.h"
#include "platform/paths.h"

namespace lmr {
namespace {

constexpr size_t kMaxArguments = 9;

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && ToUpper(text.substr(0, prefix.size())) == prefix;
}

// A word of a "/"-joined DOS option element: 1, 2, RESERVE, Oname, Iname.
bool IsDosOptionWord(const std::string& word) {
  std::string up = ToUpper(word);
  return up == "1" || up == "2" || up == "RESERVE" ||
         (up.size() > 1 && (up[0] == 'O' || up[0] == 'I'));
}

// Splits "/1/RESERVE" into its option words; empty when the element is not
// made only of option words (then it is a file name, "/home/..." say).
std::vector<std::string> DosOptionWords(const std::string& arg) {
  std::vector<std::string> words;
  if (arg.size() < 2 || arg[0] != '/') return {};
  size_t at = 1;
  while (at <= arg.size()) {
    size_t next = arg.find('/', at);
    std::string word = arg.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (!IsDosOptionWord(word)) return {};
    words.push_back(word);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return words;
}

void ApplyDosWord(CommandLine& cl, const std::string& word) {
  std::string up = ToUpper(word);
  if (up == "1" || up == "2") {
    cl.com_port = up[0] - '0';
  } else if (up == "RESERVE") {
    cl.reserve_mode = true;
  } else if (up[0] == 'O') {
    cl.definition_name = word.substr(1);
  } else if (up[0] == 'I') {
    cl.image_name = word.substr(1);
  }
}

// "--name=VALUE", or "--name VALUE" taking the next argument.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string_view name,
               std::string& value, bool& missing) {
  const std::string& arg = args[i];
  std::string prefix = "--" + std::string(name);
  if (!StartsWithIgnoringCase(arg, ToUpper(prefix))) return false;
  if (arg.size() == prefix.size()) {
    if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      missing = true;
    }
    return true;
  }
  if (arg[prefix.size()] != '=') return false;
  value = arg.substr(prefix.size() + 1);
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& raw,
                             const std::function<bool(const std::string&)>& exists) {
  // DOS option elements split into their words first; then at most nine.
  std::vector<std::string> args;
  for (const std::string& arg : raw) {
    std::vector<std::string> words;
    if (!(exists && exists(arg))) words = DosOptionWords(arg);
    if (words.empty()) {
      args.push_back(arg);
    } else {
      for (const std::string& w : words) args.push_back("/" + w);
    }
  }
  if (args.size() > kMaxArguments) args.resize(kMaxArguments);

  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string up = ToUpper(arg);
    bool missing = false;
    std::string value;
    if (arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) == std::string::npos &&
        IsDosOptionWord(arg.substr(1)) && !(exists && exists(arg))) {
      ApplyDosWord(cl, arg.substr(1));
    } else if (up == "-1" || up == "-2") {
      cl.com_port = up[1] - '0';
    } else if (up == "--RESERVE") {
      cl.reserve_mode = true;
    } else if (up == "--HELP" || up == "-H") {
      cl.help = true;
    } else if (up == "--VERSION") {
      cl.version = true;
    } else if (up == "--NO-BACKUP") {
      cl.no_backup = true;
    } else if (up == "--NO-VERIFY") {
      cl.no_verify = true;
    } else if (up == "--LIST-PORTS") {
      cl.batch = BatchCommand::ListPorts;
    } else if (up == "--IDENTIFY") {
      cl.batch = BatchCommand::Identify;
    } else if (up == "--SHEET") {
      cl.batch = BatchCommand::Sheet;
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.batch_file = args[++i];
    } else if (up == "--EXPORT" || up == "--EXPORT-CSV") {
      cl.batch = up == "--EXPORT" ? BatchCommand::Export : BatchCommand::ExportCsv;
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.batch_file = args[++i];
    } else if (up == "--IMPORT" || up == "--IMPORT-CSV" || up == "--DIFF") {
      cl.batch = up == "--DIFF"     ? BatchCommand::Diff
                 : up == "--IMPORT" ? BatchCommand::Import
                                    : BatchCommand::ImportCsv;
      if (i + 2 < args.size()) {
        cl.batch_file = args[++i];
        cl.batch_file2 = args[++i];
      } else if (cl.error.empty()) {
        cl.error = "option " + arg +
                   (up == "--DIFF" ? " needs two clone files" : " needs a source and a clone file");
        i = args.size();
      }
    } else if (TakeValue(args, i, "READ", value, missing)) {
      cl.batch = BatchCommand::Read;
      cl.batch_file = value;
    } else if (TakeValue(args, i, "WRITE", value, missing)) {
      cl.batch = BatchCommand::Write;
      cl.batch_file = value;
    } else if (TakeValue(args, i, "FLEET", value, missing)) {
      cl.batch = BatchCommand::Fleet;
      cl.batch_file = value;
    } else if (TakeValue(args, i, "FLEET-STATUS", value, missing)) {
      cl.batch = BatchCommand::FleetStatus;
      cl.batch_file = value;
    } else if (TakeValue(args, i, "PORTS", value, missing)) {
      cl.ports = value;
    } else if (TakeValue(args, i, "JOURNAL", value, missing)) {
      cl.journal = value;
    } else if (TakeValue(args, i, "LEDGER", value, missing)) {
      cl.ledger = value;
    } else if (TakeValue(args, i, "BENCH-NAME", value, missing)) {
      cl.bench_name = value;
    } else if (up == "--CSV") {
      cl.csv = true;
    } else if (TakeValue(args, i, "DEFINITION", value, missing)) {
      cl.definition_name = value;
    } else if (TakeValue(args, i, "IMAGE", value, missing)) {
      cl.image_name = value;
    } else if (TakeValue(args, i, "COM1", value, missing)) {
      cl.com1_device = value;
    } else if (TakeValue(args, i, "COM2", value, missing)) {
      cl.com2_device = value;
    } else if (TakeValue(args, i, "PRINT-TO", value, missing)) {
      cl.print_to = value;
    } else if (TakeValue(args, i, "TRACE", value, missing)) {
      cl.trace_file = value;
    } else if (TakeValue(args, i, "BACKUP-DIR", value, missing)) {
      cl.backup_dir = value;
    } else if (up.rfind("--", 0) == 0) {
      cl.error = "unknown option " + arg;
    } else {
      cl.current_file = arg;
    }
    if (missing && cl.error.empty()) cl.error = "option " + arg + " needs a value";
  }
  return cl;
}

std::string WithDefaultExtension(const std::string& name, const std::string& ext) {
  if (name.empty() || SplitPath(name).name.find('.') != std::string::npos) return name;
  return name + ext;
}

const char* UsageText() {
  return "usage: lmrconfig [options] [FILE]\n"
         "Programs a land-mobile FM radio through its cloning cable.\n"
         "\n"
         "  FILE                 clone file to edit (\".CLN\" added when it has no extension)\n"
         "  /1, -1, /2, -2       serial port COM1 or COM2\n"
         "  --com1=DEVICE        device of COM1 (default /dev/ttyS0)\n"
         "  --com2=DEVICE        device of COM2 (default /dev/ttyS1)\n"
         "  /RESERVE, --reserve  service mode: the service screen, block 0 sent\n"
         "  /Oname, --definition=NAME  definition file (\".OVL\")\n"
         "  /Iname, --image=NAME       default image (\".INI\")\n"
         "  --print-to=FILE      append printer output to FILE instead of the spooler\n"
         "  --trace=FILE         log every frame exchanged with the radio\n"
         "\n"
         "Batch commands (no screen; exit status 0 on success, 1 on failure):\n"
         "  --sheet [FILE]       print the settings sheets of FILE (or the default image)\n"
         "  --identify           show the radio's identity\n"
         "  --read FILE          receive the radio's memory and save it to FILE\n"
         "  --write FILE         send FILE to the radio: identify it, back up its memory,\n"
         "                       send, then read back and compare\n"
         "  --list-ports         list the serial devices and whether they can be opened\n"
         "  --fleet=MANIFEST TEMPLATE  program the units of MANIFEST (CSV: a unit column\n"
         "                       and settings keys) into radio after radio, from TEMPLATE\n"
         "    --ports=DEV,DEV    the ports to use at once (default: all USB serial ports)\n"
         "    --ledger=FILE      the job's ledger (default: NAME.ledger for NAME.csv)\n"
         "    --journal=FILE     also a CSV line per attempt as it ends, for scripts\n"
         "  --fleet-status=MANIFEST  which units are done, failed or still to do\n"
         "    --csv              every attempt as a CSV line instead\n"
         "\n"
         "Sending to the radio (--write and the screen's Radio, Send):\n"
         "  --backup-dir=DIR     keep the backups in DIR (default\n"
         "                       $XDG_STATE_HOME/lmrconfig/backups)\n"
         "  --no-backup          do not back up the radio's memory first\n"
         "  --no-verify          do not read the memory back after sending\n"
         "\n"
         "Settings as text (exit status 0 success, 1 refused or different, 2 error):\n"
         "  --export [FILE]      every setting of FILE (or the default image) as KEY = VALUE\n"
         "  --import SETTINGS FILE  apply KEY = VALUE lines (\"-\": standard input) to FILE\n"
         "  --diff A B           the settings that differ between two clone files\n"
         "  --export-csv [FILE]  the channels as CSV in the common radio-programmer layout\n"
         "  --import-csv CSV FILE   apply such a CSV to the channels of FILE\n"
         "\n"
         "  --help, --version\n";
}

}  // namespace lmr
