/*
 * Turns the argument list into a CommandLine in one pass driven by tables. The pass stores option
 * values at once, but only collects the operands and the options tied to certain commands, because
 * the command may stand later on the line. Afterwards TakeOperands moves the operands into the
 * file fields the command uses, and the collected options are checked against that command. The
 * first problem found stays in error, and an error, help or version ends the work before those two
 * last steps.
 */
#include "startup/command_line.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "image/conversions.h"
#include "platform/paths.h"

namespace lmr {
namespace {

// Changes only A to Z, whatever the locale, so other bytes, such as those of UTF-8 text, pass
// through as they are.
std::string ToLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A word of a "/"-joined DOS option element: 1, 2, RESERVE, Oname, Iname.
bool IsDosOptionWord(const std::string& word) {
  std::string up = ToUpper(word);
  // A bare "O" or "I" has no name after it and is refused. The test looks at the first letter
  // only, so "opt" and "ideal.cln" both count as option words; ParseCommandLine settles such cases
  // with exists.
  return up == "1" || up == "2" || up == "RESERVE" ||
         (up.size() > 1 && (up[0] == 'O' || up[0] == 'I'));
}

// Splits "/1/RESERVE" into its option words; empty when the element is not
// made only of option words (then it is a file name, "/home/..." say).
std::vector<std::string> DosOptionWords(const std::string& arg) {
  std::vector<std::string> words;
  if (arg.size() < 2 || arg[0] != '/') return {};
  size_t at = 1;
  // The bound includes arg.size() so that a trailing slash yields one more, empty word. For "/1/"
  // the second round starts at 3, the size, finds "" and the whole element is refused as options.
  while (at <= arg.size()) {
    size_t next = arg.find('/', at);
    std::string word = arg.substr(at, next == std::string::npos ? std::string::npos : next - at);
    // One word that is no option makes the whole element a file name, so options are never taken
    // from part of a path.
    if (!IsDosOptionWord(word)) return {};
    words.push_back(word);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return words;
}

// Which commands an option that only serves some of them works with.
enum Serves : unsigned {
  // Zero shares no bit with any command, so it can't go through the mask test; the parser compares
  // with kAll and leaves such options out of the check.
  kAll = 0,
  kScreen = 1u << 0,
  kRadio = 1u << 1,  // --identify, --read, --write
  kWrite = 1u << 2,
  kFleet = 1u << 3,
  kFleetStatus = 1u << 4,
  kImportCsv = 1u << 5,
};

// Gives the bits a command satisfies; an option fits when its mask shares at least one of them.
// --write gives 2 | 4 = 6, which meets the mask of --no-backup, 1 | 4 | 8 = 13, in bit 4. --read
// gives only 2, and 13 & 2 is 0, so --no-backup is refused there.
unsigned ServesBit(BatchCommand c) {
  switch (c) {
    case BatchCommand::None:
      return kScreen;
    case BatchCommand::Identify:
    case BatchCommand::Read:
      return kRadio;
    case BatchCommand::Write:
      return kRadio | kWrite;
    case BatchCommand::Fleet:
      return kFleet;
    case BatchCommand::FleetStatus:
      return kFleetStatus;
    case BatchCommand::ImportCsv:
      return kImportCsv;
    default:
      // Commands without a bit of their own, such as --export or --diff, refuse every option whose
      // mask is not kAll.
      return 0;
  }
}

// The pointers to members let the parser store any option with the same few lines, so a new plain
// option needs a field and a row but no new branch. A row may be a command and take a value at
// once, as "read" does.
struct LongOption {
  const char* name;
  BatchCommand command;             // None for an option that is not a command
  std::string CommandLine::*value;  // where its value goes; nullptr: it takes none
  bool CommandLine::*flag;          // what it turns on, or nullptr
  unsigned serves;                  // kAll, or the commands it works with
  const char* works_with;
};

// Names must be in lower case, because the parser lowers what was typed before it looks here. The
// order counts too: on equal distance Nearest keeps the earlier row. The "com1" row has to exist,
// since /1, /2, -1 and -2 are checked through a pointer to it that is used without a null test.
constexpr LongOption kLongOptions[] = {
    {"help", BatchCommand::None, nullptr, &CommandLine::help, kAll, ""},
    {"version", BatchCommand::None, nullptr, &CommandLine::version, kAll, ""},
    {"reserve", BatchCommand::None, nullptr, &CommandLine::reserve_mode, kAll, ""},
    {"definition", BatchCommand::None, &CommandLine::definition_name, nullptr, kAll, ""},
    {"image", BatchCommand::None, &CommandLine::image_name, nullptr, kAll, ""},
    {"com1", BatchCommand::None, &CommandLine::com1_device, nullptr, kScreen | kRadio,
     "the screen, --identify, --read and --write"},
    {"com2", BatchCommand::None, &CommandLine::com2_device, nullptr, kScreen | kRadio,
     "the screen, --identify, --read and --write"},
    {"print-to", BatchCommand::None, &CommandLine::print_to, nullptr, kScreen,
     "the screen (--sheet takes FILE OUT)"},
    {"trace", BatchCommand::None, &CommandLine::trace_file, nullptr, kScreen | kRadio | kFleet,
     "the screen, --identify, --read, --write and --fleet"},
    {"backup-dir", BatchCommand::None, &CommandLine::backup_dir, nullptr, kScreen | kWrite | kFleet,
     "the screen, --write and --fleet"},
    {"no-backup", BatchCommand::None, nullptr, &CommandLine::no_backup, kScreen | kWrite | kFleet,
     "the screen, --write and --fleet"},
    {"no-verify", BatchCommand::None, nullptr, &CommandLine::no_verify, kScreen | kWrite | kFleet,
     "the screen, --write and --fleet"},
    {"ports", BatchCommand::None, &CommandLine::ports, nullptr, kFleet, "--fleet"},
    {"truncate-names", BatchCommand::None, nullptr, &CommandLine::truncate_names, kImportCsv,
     "--import-csv"},
    {"journal", BatchCommand::None, &CommandLine::journal, nullptr, kFleet | kFleetStatus,
     "--fleet and --fleet-status"},
    {"ledger", BatchCommand::None, &CommandLine::ledger, nullptr, kFleet | kFleetStatus,
     "--fleet and --fleet-status"},
    {"bench-name", BatchCommand::None, &CommandLine::bench_name, nullptr, kFleet | kFleetStatus,
     "--fleet and --fleet-status"},
    {"csv", BatchCommand::None, nullptr, &CommandLine::csv, kFleetStatus, "--fleet-status"},
    {"list-ports", BatchCommand::ListPorts, nullptr, nullptr, kAll, ""},
    {"identify", BatchCommand::Identify, nullptr, nullptr, kAll, ""},
    {"read", BatchCommand::Read, &CommandLine::batch_file, nullptr, kAll, ""},
    {"write", BatchCommand::Write, &CommandLine::batch_file, nullptr, kAll, ""},
    {"sheet", BatchCommand::Sheet, nullptr, nullptr, kAll, ""},
    {"export", BatchCommand::Export, nullptr, nullptr, kAll, ""},
    {"export-csv", BatchCommand::ExportCsv, nullptr, nullptr, kAll, ""},
    {"import", BatchCommand::Import, nullptr, nullptr, kAll, ""},
    {"import-csv", BatchCommand::ImportCsv, nullptr, nullptr, kAll, ""},
    {"diff", BatchCommand::Diff, nullptr, nullptr, kAll, ""},
    {"fleet", BatchCommand::Fleet, &CommandLine::batch_file, nullptr, kAll, ""},
    {"fleet-status", BatchCommand::FleetStatus, &CommandLine::batch_file, nullptr, kAll, ""},
};

// Takes whole names only; a shortened name gets a suggestion from Nearest but is not accepted. The
// pointer leads into the constant table, so it stays valid.
const LongOption* FindLongOption(const std::string& name) {
  for (const LongOption& o : kLongOptions) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// Edits (insert, delete, change, swap two neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b; the answer
  // is the last cell.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  // Against an empty string the only way is to delete or insert each character, so the edges count
  // up from 0.
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      // The three candidates are a deletion, an insertion, and a change that is free when the
      // characters already match.
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours in swapped order cost one edit instead of two changes: "raed" is 1 away
      // from "read", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The long option a mistyped name most likely meant: the one it begins
// (when only one), else the nearest within a typo or two; "" for none.
std::string Nearest(const std::string& name) {
  // An empty name, as from "--=x", is a prefix of every option and so hints at none.
  if (name.empty()) return "";
  const LongOption* begun = nullptr;
  int begins = 0;
  for (const LongOption& o : kLongOptions) {
    if (std::string_view(o.name).starts_with(name)) {
      begun = &o;
      ++begins;
    }
  }
  // A unique prefix wins whatever its length: "trunc" gives "truncate-names", although 9 letters
  // are missing. "com" begins both com1 and com2, so it goes on to the distance search.
  if (begins == 1) return begun->name;
  // Names of up to four letters get one edit, because two would already change half of such a
  // name.
  const size_t allowed = name.size() <= 4 ? 1 : 2;
  std::string best;
  // Starting one above the limit makes the single comparison below both the cut-off and the search
  // for the minimum. Being strict, it also keeps the first of equals: "com3" is 1 away from com1
  // and com2, and com1 is suggested.
  size_t best_distance = allowed + 1;
  for (const LongOption& o : kLongOptions) {
    const size_t distance = EditDistance(name, o.name);
    if (distance < best_distance) {
      best = o.name;
      best_distance = distance;
    }
  }
  return best;
}

// arg is quoted as the user typed it, while name is the lowered form without dashes that Nearest
// needs: "--RAED" is reported as typed, with "--read" suggested.
std::string Unknown(const std::string& arg, const std::string& name) {
  const std::string nearest = Nearest(name);
  return "unknown option " + arg + (nearest.empty() ? "" : " (did you mean --" + nearest + "?)");
}

std::string CommandName(BatchCommand c) {
  for (const LongOption& o : kLongOptions) {
    // Plain options carry None as their command, so without the second test the screen would be
    // called "--help", after the first row.
    if (o.command == c && c != BatchCommand::None) return std::string("--") + o.name;
  }
  return "the screen";
}

// How many operands (the arguments that are not options) a command takes,
// and what it says of one too many or too few.
struct OperandRule {
  BatchCommand command;
  size_t least;
  size_t most;
  const char* too_many;
  // Read only when there are fewer operands than least, so rows with least 0 leave it empty.
  const char* too_few;
};

// A command without a row takes no operands; --read, for one, gets its file as the option's value.
// The counts do more than limit: TakeOperands also picks the target fields from least and most, so
// changing a count can send a file to another field.
constexpr OperandRule kOperandRules[] = {
    {BatchCommand::None, 0, 1, "the screen edits one clone file", ""},
    {BatchCommand::Fleet, 0, 1, "--fleet takes one template", ""},
    {BatchCommand::Sheet, 0, 2, "--sheet takes FILE and OUT at most", ""},
    {BatchCommand::Export, 0, 2, "--export takes FILE and OUT at most", ""},
    {BatchCommand::ExportCsv, 0, 2, "--export-csv takes FILE and OUT at most", ""},
    {BatchCommand::Import, 2, 2, "--import takes two files",
     "--import needs a source and a clone file"},
    {BatchCommand::ImportCsv, 2, 2, "--import-csv takes two files",
     "--import-csv needs a source and a clone file"},
    {BatchCommand::Diff, 2, 2, "--diff takes two files", "--diff needs two clone files"},
};

// Gives the operands to the command, or says which one it has no use for.
void TakeOperands(CommandLine& cl, const std::vector<std::string>& operands) {
  // Must live as long as rule, which keeps only a pointer to its text.
  const std::string none = CommandName(cl.batch) + " takes no file name";
  OperandRule rule{cl.batch, 0, 0, none.c_str(), ""};
  for (const OperandRule& r : kOperandRules) {
    if (r.command == cl.batch) rule = r;
  }
  if (operands.size() > rule.most) {
    // The index most is that of the first operand too many: with a limit of 1, operands[1] is
    // named.
    cl.error = "unexpected argument " + operands[rule.most] + ": " + rule.too_many;
    return;
  }
  if (operands.size() < rule.least) {
    cl.error = rule.too_few;
    return;
  }
  // Standard input is read where settings are: the first file of an import.
  const bool reads_input = cl.batch == BatchCommand::Import || cl.batch == BatchCommand::ImportCsv;
  // An import may have "-" as operand 0, so its check starts at 1; elsewhere it starts at 0 and
  // "-" is refused in each place.
  for (size_t i = reads_input ? 1 : 0; i < operands.size(); ++i) {
    if (operands[i] == "-") {
      cl.error = "\"-\" (standard input) is read only as the settings of --import and --import-csv";
      return;
    }
  }
  // The screen's and the fleet's file is the image to start from; the
  // exports write their second file; the others take two inputs.
  std::string* slots[2] = {&cl.batch_file, &cl.batch_file2};
  if (rule.most == 1) slots[0] = &cl.current_file;
  if (rule.least == 0 && rule.most == 2) slots[1] = &cl.output_file;
  // The count was checked against most, which is 2 at the highest, so the index stays inside
  // slots. With most 0 nothing is written, and the batch_file that --read or --write set earlier
  // survives.
  for (size_t i = 0; i < operands.size(); ++i) *slots[i] = operands[i];
}

}  // namespace

// Commands may be given once, but another option given twice simply overwrites its field, so the
// last value counts. When error is set, the other fields may be only partly filled.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& exists) {
  CommandLine cl;
  std::vector<std::string> operands;
  // Options that serve only some commands, to be checked once the command is known.
  std::vector<std::pair<std::string, const LongOption*>> limited;
  auto fail = [&cl](std::string why) {
    // Keeps the first message, so a later check can't replace the problem found earliest.
    if (cl.error.empty()) cl.error = std::move(why);
  };
  auto command = [&](BatchCommand c, const std::string& arg) {
    // The same command twice and two different commands get separate messages; "--read a --write
    // b" names both.
    if (cl.batch != BatchCommand::None) {
      fail(cl.batch == c ? arg + " is given twice"
                         : CommandName(cl.batch) + " and " + arg + " cannot be used together");
    }
    cl.batch = c;
  };
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone dash is an operand meaning standard input, judged later by TakeOperands. After "--"
    // everything lands here, even a second "--".
    if (options_end || arg == "-" || arg.empty()) {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg.starts_with("--")) {
      const size_t equals = arg.find('=');
      // Only the name is lowered; the value keeps its case, as file names need: "--Read=A.cln"
      // gives "read" and "A.cln".
      const std::string name =
          ToLower(arg.substr(2, equals == std::string::npos ? arg.npos : equals - 2));
      const LongOption* o = FindLongOption(name);
      if (o == nullptr) {
        // The text is cut at "=" so that the message names the option without its value.
        fail(Unknown(arg.substr(0, equals), name));
        continue;
      }
      if (o->value == nullptr && equals != std::string::npos) {
        fail("option --" + name + " takes no value");
        continue;
      }
      std::string value;
      if (o->value != nullptr && equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (o->value != nullptr && i + 1 < args.size()) {
        // The next argument is the value whatever it looks like, and moving i past it keeps it
        // from being parsed again as an option or operand.
        value = args[++i];
      } else if (o->value != nullptr) {
        fail("option " + arg + " needs a value");
      }
      // Queued rather than checked, because the command may still follow, as in "--no-verify
      // --write=in.cln".
      if (o->serves != kAll) limited.emplace_back("--" + name, o);
      if (o->command != BatchCommand::None) command(o->command, "--" + name);
      if (o->value != nullptr) cl.*o->value = value;
      if (o->flag != nullptr) cl.*o->flag = true;
    } else if (arg[0] == '-') {
      const std::string up = ToUpper(arg);
      if (up == "-1" || up == "-2") {
        cl.com_port = up[1] - '0';
        limited.emplace_back(arg, FindLongOption("com1"));  // a port serves as its device
      } else if (up == "-H") {
        cl.help = true;
      } else {
        // A single dash before a long name ("-read", "-com1=DEV"), or a name
        // of its own.
        const std::string option = arg.substr(0, arg.find('='));
        // A long name after one dash is refused, but with a hint: "-com1=DEV" is cut to "com1" and
        // leads to "--com1".
        fail(Unknown(option, ToLower(option.substr(1))));
      }
    } else if (std::vector<std::string> words = DosOptionWords(arg);
               !words.empty() && !(exists && exists(arg))) {
      // Reached only if the whole argument reads as options and exists, when given, finds no such
      // path. Since exists is asked last, other arguments cause no lookup.
      for (const std::string& word : words) {
        const std::string up = ToUpper(word);
        if (up == "1" || up == "2") {
          cl.com_port = up[0] - '0';
          // Only this word is queued, so for "/1/RESERVE" a complaint names "/1" alone.
          limited.emplace_back("/" + word, FindLongOption("com1"));
        } else if (up == "RESERVE") {
          cl.reserve_mode = true;
        } else if (up[0] == 'O') {
          // Cut from word, not from up, so the name keeps the case it was typed in.
          cl.definition_name = word.substr(1);
        } else {
          cl.image_name = word.substr(1);
        }
      }
    } else {
      operands.push_back(arg);
    }
  }
  // Help and version return before the operands are judged, so "--help a b" leaves error empty.
  if (!cl.error.empty() || cl.help || cl.version) return cl;
  TakeOperands(cl, operands);
  // Runs after the pass, when cl.batch is final; fail keeps a message TakeOperands has already
  // left.
  for (const auto& [arg, o] : limited) {
    if ((o->serves & ServesBit(cl.batch)) == 0) {
      fail(arg + " works only with " + o->works_with);
    }
  }
  return cl;
}

std::string WithDefaultExtension(const std::string& name, const std::string& ext) {
  // Only the last path component is searched, so a dot in a directory name doesn't count. An empty
  // name stays empty instead of becoming a bare extension, so callers can still tell that no name
  // was given.
  if (name.empty() || SplitPath(name).name.find('.') != std::string::npos) return name;
  return name + ext;
}

// The text is a string literal, so the caller must not free it. It is written apart from
// kLongOptions: a new or renamed option has to be changed in both places.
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
         "  --sheet [FILE [OUT]] print the settings sheets of FILE (or the default image),\n"
         "                       or save them as OUT\n"
         "  --identify           show the radio's identity\n"
         "  --read FILE          receive the radio's memory and save it to FILE\n"
         "  --write FILE         send FILE to the radio: identify it, back up its memory,\n"
         "                       send, then read back and compare\n"
         "  --list-ports         list the serial devices and whether they can be opened\n"
         "  --fleet=MANIFEST TEMPLATE  program the units of MANIFEST (CSV: a unit column\n"
         "                       and settings keys) into radio after radio, from TEMPLATE\n"
         "    --ports=DEV,DEV    the ports to use at once (default: all USB serial ports)\n"
         "    --ledger=FILE      the job's ledger (default: NAME.ledger for NAME.csv)\n"
         "    --ledger=postgresql:SETTINGS  a ledger on a PostgreSQL server that several\n"
         "                       benches share (SETTINGS: a libpq connection string)\n"
         "    --bench-name=NAME  this bench on a shared ledger (default: the host name)\n"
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
         "  --export [FILE [OUT]]  every setting of FILE (or the default image) as\n"
         "                       KEY = VALUE, on standard output or saved as OUT\n"
         "  --import SETTINGS FILE  apply KEY = VALUE lines (\"-\": standard input) to FILE\n"
         "  --diff A B           the settings that differ between two clone files\n"
         "  --export-csv [FILE [OUT]]  the channels as CSV in the common radio-programmer\n"
         "                       layout, on standard output or saved as OUT\n"
         "  --import-csv CSV FILE   apply such a CSV to the channels of FILE\n"
         "    --truncate-names   cut names too long for the field (one warning per row)\n"
         "\n"
         "  --help, --version\n"
         "\n"
         "One command at a time; an unknown option, an unused argument or an option\n"
         "the command does not use is an error (exit status 2). \"--\" ends the options,\n"
         "so that a file name may start with \"-\".\n";
}

}  // namespace lmr
