/*
 * Takes a start from argv to an exit status. Help, version, a bad command line and an unwritable
 * trace file end it early; a fleet command without a runner is handed to another program; other
 * batch commands run and return; what remains is the screen. Settings made from the command line
 * serve the batch and screen paths alike. Reading the definition and parsing it are separate
 * steps, because the screen path must report an unreadable file before it takes the terminal, yet
 * can parse only after it has probed the display.
 */
#include "startup/startup.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "image/conversions.h"
#include "menus/menus.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "platform/tty.h"
#include "screen/codes.h"
#include "screen/status.h"
#include "settings/settings_batch.h"
#include "startup/command_line.h"
#include "startup/image_loading.h"
#include "startup/list_ports.h"
#include "startup/main_loop.h"
#include "startup/program.h"
#include "startup/radio_actions.h"
#include "startup/radio_batch.h"
#include "startup/sheet_batch.h"

namespace lmr {
namespace {

constexpr const char* kVersion = "lmrconfig " LMR_VERSION;

// The program's base name up to and including its first ".", or the name
// with a "." added.
std::string BaseName(const std::string& program_name) {
  // The first "." counts, not the last: "a.b.c" gives "a." and "lmrconfig" gives "lmrconfig.",
  // ready for an extension to be added.
  size_t dot = program_name.find('.');
  return dot == std::string::npos ? program_name + "." : program_name.substr(0, dot + 1);
}

// Unless the command line names them, the data files follow the program's own name: "lmrconfig"
// gives "lmrconfig.OVL" and "lmrconfig.INI", looked for from the program's directory.
Settings MakeSettings(const CommandLine& cl, const std::string& program_path) {
  SplitName own = SplitPath(program_path);
  std::string base = BaseName(own.name);
  Settings s;
  s.program_dir = own.directory;
  s.definition_name =
      WithDefaultExtension(cl.definition_name.empty() ? base + "OVL" : cl.definition_name, ".OVL");
  s.image_name = WithDefaultExtension(cl.image_name.empty() ? base + "INI" : cl.image_name, ".INI");
  s.current_file = WithDefaultExtension(cl.current_file, ".CLN");
  s.com_port = cl.com_port;
  s.reserve_mode = cl.reserve_mode;
  s.com1_device = cl.com1_device;
  s.com2_device = cl.com2_device;
  s.print_to = cl.print_to;
  s.trace_file = cl.trace_file;
  s.backup_dir = cl.backup_dir;
  // The command line carries the refusals and Settings the wishes, so with neither switch given
  // both backup and verify are on.
  s.backup = !cl.no_backup;
  s.verify = !cl.no_verify;
  return s;
}

// The definition file's text; false (after the report) when it cannot be read.
bool ReadDefinitionText(const Settings& s, std::string& text) {
  File file;
  std::string path;
  int err = OpenDataFile(s.program_dir, s.definition_name, kDefinitionCap, file, path);
  // A read that fails after a good open ends in the same report, since err holds whichever error
  // came first.
  if (err == 0) err = ReadToEnd(file, text);
  if (err == 0) return true;
  std::fprintf(stderr, "No Initial File. %s: %s\n", path.c_str(), ErrorSentence(err).c_str());
  return false;
}

// Parses the definition; a fault's report line goes into report.
bool ParseDefinitionText(const Settings& s, const std::string& text, bool rich, Definition& def,
                         std::string& report) {
  // The fault is handed back as text and not printed here, because RunScreen must give the
  // terminal back first.
  try {
    ParseDefinition(text, s.definition_name, rich, def);
    return true;
  } catch (const DefinitionFault& fault) {
    report = fault.what();
    return false;
  }
}

// These are the cases RunSettingsBatch handles. A command added there but not here would exit with
// 1 instead of 2 when the definition cannot be read.
bool IsSettingsCommand(BatchCommand c) {
  return c == BatchCommand::Export || c == BatchCommand::ExportCsv || c == BatchCommand::Import ||
         c == BatchCommand::ImportCsv || c == BatchCommand::Diff;
}

// Reads a batch command's definition; the exit status of a failure (after
// its report), else -1. The text goes once parsed: its memory serves the
// command.
int ReadDefinition(const Settings& s, BatchCommand batch, Definition& def) {
  std::string text;
  if (!ReadDefinitionText(s, text)) return IsSettingsCommand(batch) ? 2 : 1;
  std::string report;
  // There is no terminal to probe, so the definition is parsed as for a rich display. A fault in
  // its text gives status 2 for every batch command, unlike an unreadable file.
  if (!ParseDefinitionText(s, text, true, def, report)) {
    std::fprintf(stderr, "%s\n", report.c_str());
    return 2;
  }
  return -1;
}

// The settings commands take the definition as read; -1 for other commands.
int RunSettingsBatch(const CommandLine& cl, const Settings& s, const Definition& def) {
  // The default image is loaded only if the command calls this function. It holds def and s by
  // reference, so files must not outlive this call.
  const SettingsFiles files{s.definition_name, s.reserve_mode,
                            [&def, &s](CloneImage& image, std::string& path) {
                              return LoadDefaultImage(image, def, s, {}, &path);
                            },
                            cl.truncate_names};
  switch (cl.batch) {
    case BatchCommand::Export:
      return RunExport(def, files, cl.batch_file, cl.output_file);
    case BatchCommand::ExportCsv:
      return RunExportCsv(def, files, cl.batch_file, cl.output_file);
    case BatchCommand::Import:
      return RunImport(def, files, cl.batch_file, cl.batch_file2);
    case BatchCommand::ImportCsv:
      return RunImportCsv(def, files, cl.batch_file, cl.batch_file2);
    case BatchCommand::Diff:
      return RunDiff(def, files, cl.batch_file, cl.batch_file2);
    default:
      return -1;
  }
}

bool IsFleetCommand(BatchCommand c) {
  return c == BatchCommand::Fleet || c == BatchCommand::FleetStatus;
}

// Hands a fleet command to the fleet program, which returns in its stead.
int ExecFleetProgram(const std::string& program_path, int argc, char** argv) {
  SplitName own = SplitPath(program_path);
  const std::string path = FindHelperProgram(own.directory, kFleetProgram);
  // An empty argv still needs a slot for the program path, which is why one is added before
  // args[0] is set.
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back();
  // The fleet program derives its data file names from argv[0]; under its own name it would look
  // for "lmrconfig-fleet.OVL".
  args[0] = program_path;
  // A successful exec does not return, so everything below is the failure path. Whether the file
  // exists is asked only then, to choose between advice on installing and the error's own words.
  const int err = ExecProgram(path, args);
  if (!FileExists(path)) {
    std::fprintf(stderr,
                 "lmrconfig: the fleet program %s is missing: it belongs beside lmrconfig or in "
                 "../libexec/lmrconfig/ (reinstall)\n",
                 kFleetProgram);
  } else {
    std::fprintf(stderr, "lmrconfig: cannot run %s: %s\n", path.c_str(),
                 ErrorSentence(err).c_str());
  }
  return 2;
}

// The order follows what each command needs: fleet status needs no definition, the settings
// commands and the fleet take it as read, and the rest take it adjusted. ApplyAdjustments changes
// def in place, so it must stay below the first two groups. The helpers return -1 for "carry on";
// 0 or more is the exit status.
int RunBatch(const CommandLine& cl, Settings& s, FleetRunner fleet) {
  if (cl.batch == BatchCommand::FleetStatus) return fleet(cl, s, nullptr);
  if (cl.batch != BatchCommand::Fleet) KeepFreedMemory();
  Definition def;
  if (int status = ReadDefinition(s, cl.batch, def); status >= 0) return status;
  if (int status = RunSettingsBatch(cl, s, def); status >= 0) return status;
  // A manifest's keys are those of --export: of the definition as read.
  if (cl.batch == BatchCommand::Fleet) return fleet(cl, s, &def);
  ApplyAdjustments(def, s.reserve_mode, s.com_port);
  switch (cl.batch) {
    case BatchCommand::Sheet:
      return RunSheetBatch(def, s, cl.batch_file, cl.output_file);
    case BatchCommand::Identify:
      return RunIdentifyBatch(def, s);
    case BatchCommand::Read:
      return RunReadBatch(def, s, cl.batch_file);
    case BatchCommand::Write:
      return RunWriteBatch(def, s, cl.batch_file);
    default:
      break;
  }
  return 0;
}

// Brings the screen up in stages: probe the display, parse the definition, show the banner, load
// the image, draw the first screen, run the main loop. Both ways out reset the console, which
// gives the terminal back.
int RunScreen(Program& p, const std::string& definition_text) {
  Ui& ui = p.ui;
  // A borrowed pointer: p.console owns the console, so ui must not draw after the reset.
  ui.console = p.console.get();
  // Must come before the parse, which is told whether the display is rich.
  ProbeRichDisplay(ui);
  ui.display.ClearText();
  ui.display.cursor.visible = false;
  DetectScreenSize(ui);
  std::string report;
  if (!ParseDefinitionText(p.settings, definition_text, ui.rich_display, p.def, report)) {
    p.console.reset();  // the terminal is restored before the report is printed
    std::fprintf(stderr, "%s\n", report.c_str());
    return 2;
  }
  // The Ui points into p.def, so the definition has to stay in place while the screen runs.
  ui.messages = &p.def.messages;
  ui.reserve_mode = p.settings.reserve_mode;
  ShowStatus(ui, p.def.status_title);
  SplitName current = SplitPath(p.settings.current_file);
  // A bare pattern names no single file, so there is nothing to show.
  if (current.name != "*.CLN") ShowStatus(ui, ToUpper(current.name));
  ui.display.MoveTo(1, 1);
  for (size_t i = 0; i < p.def.banner.size(); ++i) {
    ui.display.PrintAt(static_cast<int>(i) + 1, 1, p.def.banner[i]);
  }
  // Sent out before the image is loaded, so the banner stands on the screen meanwhile.
  Refresh(ui);
  SetImageStart(p.image, 0);
  ApplyAdjustments(p.def, p.settings.reserve_mode, p.settings.com_port);
  ui.menu_path = std::string(kTopMenuCode) + std::string(kTopMenuCode);
  ClearError(ui);
  // A failed load does not end the program: its code is left in ui.error_code, cleared just above,
  // and the screen still comes up.
  LoadStartImage(p.image, p.def, p.settings, ui.error_code,
                 [&ui](std::string_view text) { ShowStatus(ui, text); });
  ui.display.ClearText();
  NormalizeImage(p.image, p.def.model_code);
  ui.menu_path = kTopMenuCode;
  StartViews(p);
  // The editor gets a default image of its own, apart from the one being edited. If none can be
  // loaded, what StartViews left there stays.
  if (CloneImage blank; LoadDefaultImage(blank, p.def, p.settings, {}) == 0) p.editor.blank = blank;
  ShowScreen(ui, p.def, p.image, p.editor, kFirstScreenCode);
  // Set after loading, normalising and the first drawing, so none of them can leave the image
  // marked as changed when the main loop starts.
  p.image.clean = true;
  RunMainLoop(p);
  ui.display.SetPlainColour();
  // On 25 rows this blanks row 25 and leaves the cursor on row 24.
  ui.display.PrintAt(ui.display.rows, 1, std::string(ui.display.cols, ' '));
  ui.display.MoveTo(ui.display.rows - 1, 1);
  Refresh(ui);
  p.console.reset();
  return 0;
}

}  // namespace

// Needs the definition parsed and adjusted, since both the editor and the selections are set up
// from it.
void StartViews(Program& p) {
  StartEditor(p.editor, p.def);
  p.selections = InitialSelections(p.def);
}

int RunProgram(int argc, char** argv, FleetRunner fleet) {
  // Comes before any output, so that a failed write returns as an error that code such as
  // RunSheetBatch can test for.
  IgnoreWriteSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cl = ParseCommandLine(args, [](const std::string& name) { return FileExists(name); });
  // Help and version are looked at before cl.error, so either wins when the parser set both.
  if (cl.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "lmrconfig: %s (see --help)\n", cl.error.c_str());
    return 2;
  }
  // Append mode creates a missing file and keeps the contents of an existing one, so this tries
  // the file without harming an earlier trace.
  if (!cl.trace_file.empty() && !std::ofstream(cl.trace_file, std::ios::app)) {
    // Creating a file fails with ENOENT only when its directory is missing.
    const int err = errno == ENOENT ? kErrPathNotFound : ErrorFromErrno(errno);
    std::fprintf(stderr, "lmrconfig: cannot write the trace file %s: %s\n", cl.trace_file.c_str(),
                 ErrorSentence(err).c_str());
    return 2;
  }
  const char* argv0 = argc > 0 ? argv[0] : "lmrconfig";
  // The fleet program is given the front's path.
  const std::string program_path = fleet != nullptr ? argv0 : OwnProgramPath(argv0);
  // The fleet program passes a runner and so skips this branch; without that test it would execute
  // itself again and again.
  if (fleet == nullptr && IsFleetCommand(cl.batch)) {
    return ExecFleetProgram(program_path, argc, argv);
  }
  Settings settings = MakeSettings(cl, program_path);
  // Listing the ports needs no definition and opens none of them.
  if (cl.batch == BatchCommand::ListPorts) return RunListPorts();
  if (cl.batch != BatchCommand::None) return RunBatch(cl, settings, fleet);
  // A missing definition is reported before the screen is taken over.
  std::string definition_text;
  if (!ReadDefinitionText(settings, definition_text)) return 1;
  if (!IsTerminal(1)) {
    // Output for a pipe or a file is what the settings commands make.
    const std::string command = std::string(cl.reserve_mode ? "--reserve " : "") + "--export" +
                                (cl.current_file.empty() ? "" : " " + cl.current_file);
    std::fprintf(stderr,
                 "lmrconfig: the screen needs a terminal, and standard output is not one; "
                 "for the settings as text: lmrconfig %s\n",
                 command.c_str());
    return 2;
  }
  Program program;
  program.settings = settings;
  // Made only now, so that the failures above print on an untouched terminal.
  program.console = MakeTerminalConsole();
  return RunScreen(program, definition_text);
}

}  // namespace lmr
