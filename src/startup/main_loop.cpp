#include "startup/main_loop.h"

#include "browser/file_dialog.h"
#include "editor/edit_screen.h"
#include "editor/field_help.h"
#include "fields/field_kinds.h"
#include "fields/parse.h"
#include "files/clone_file.h"
#include "image/conversions.h"
#include "menus/menus.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/shell.h"
#include "printing/print.h"
#include "radio/backup.h"
#include "screen/codes.h"
#include "screen/status.h"
#include "startup/radio_actions.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

struct LoopState {
  bool done = false;
  bool confirmed = false;  // a pending yes from the confirmation menu
  std::string save_name;   // kept between passes while a save asks
  std::string saved_path;  // MenuPath when the pass began
  std::string stake;       // what a yes to the open question does
};

bool IsMenuCode(int code) {
  return MenuForCode(code) != 0;
}

// The code of the base level: the screen under the menus.
int BaseCode(const Ui& ui) {
  return CodeAt(ui.menu_path, 0);
}

void BackToBase(Ui& ui) {
  ui.menu_path = ui.menu_path.substr(0, 2);
}

void DropCodes(Ui& ui, size_t codes) {
  size_t keep = ui.menu_path.size() > 2 * codes ? ui.menu_path.size() - 2 * codes : 0;
  ui.menu_path.resize(keep);
  if (ui.menu_path.empty()) ui.menu_path = kTopMenuCode;
}

// Opens the yes/no question on the item the definition starts it on; the
// status line says what a yes does.
void Ask(Program& p, LoopState& s, std::string stake) {
  const int menu = MenuForCode(kConfirmMenuCode);
  p.selections[menu] = p.def.menus[menu].selection;
  p.ui.menu_path += CodeDigits(kConfirmMenuCode);
  s.stake = std::move(stake);
}

std::string FileName(const std::string& path) {
  return ToUpper(SplitPath(path).name);
}

std::string ChangesLost(const Program& p) {
  return "unsaved changes to " + FileName(p.settings.current_file) + " will be lost";
}

StatusSink Announcer(Ui& ui) {
  return [&ui](std::string_view text) { ShowStatus(ui, text); };
}

// Runs NormalizeImage without counting it as a change.
void NormalizeKeepingClean(Program& p) {
  bool clean = p.image.clean;
  NormalizeImage(p.image, p.def.model_code);
  p.image.clean = clean;
}

// Where the cursor stands on the screen under the menus.
Place CursorPlace(const Program& p) {
  const int code = BaseCode(p.ui);
  if (!IsScreenCode(code)) return {};
  const ScreenView& view = p.editor.views[ScreenOf(code)];
  return {code, view.current_line, view.current_field};
}

void Load(Program& p, LoopState& s) {
  if (s.confirmed || p.image.clean) {
    std::string name = "*.CLN";
    if (FileDialog(p.ui, name) == 0) {
      const CloneImage before = p.image;
      int r = LoadCloneFile(p.image, name, p.def.model_code, p.def.model_version, p.def.radio_type,
                            Announcer(p.ui));
      p.ui.error_code = r;
      if (r == 0) {
        const std::string before_name = p.settings.current_file;
        p.settings.current_file = name;
        p.image.clean = true;
        RecordFileStep(p.editor.history, before, before_name, p.image, name,
                       FileName(name) + " loaded", CursorPlace(p));
      }
    }
    BackToBase(p.ui);
  } else {
    Ask(p, s, ChangesLost(p));
  }
  s.confirmed = false;
}

void Save(Program& p, LoopState& s) {
  NormalizeKeepingClean(p);
  if (s.confirmed) {
    s.confirmed = false;
    FileHeader header = FileHeaderFields(p.image, p.def.radio_type);
    int r = SaveCloneFile(p.image, s.save_name, header.model, header.version, header.comment,
                          Announcer(p.ui));
    p.ui.error_code = r;
    if (r == 0) {
      p.settings.current_file = s.save_name;
      p.image.clean = true;
    }
    BackToBase(p.ui);
    return;
  }
  s.save_name = p.settings.current_file;
  if (FileDialog(p.ui, s.save_name) != 0) {
    DropCodes(p.ui, 1);
  } else if (FileExists(s.save_name)) {
    Ask(p, s, FileName(s.save_name) + " exists and will be replaced");
  } else {
    s.confirmed = true;  // the next pass saves
  }
}

void Shell(Program& p) {
  p.ui.display.ClearAll();
  Refresh(p.ui);
  std::string directory;
  CurrentDirectory(directory);
  p.console->Suspend();
  int r = RunShell("", "Type 'EXIT' to return to the program.");
  p.console->Resume();
  DetectScreenSize(p.ui);
  if (r == 0) {
    ChangeDir(directory);
    ClearError(p.ui);
  } else {
    p.ui.error_code = r;
  }
  p.ui.display.ClearAll();
  BackToBase(p.ui);
}

void Leave(Program& p, LoopState& s) {
  if (s.confirmed || p.image.clean) {
    s.done = true;
  } else {
    Ask(p, s, ChangesLost(p));
  }
  s.confirmed = false;
}

void Receive(Program& p, LoopState& s, RadioContext& radio) {
  if (s.confirmed || p.image.clean) {
    // Another radio's memory is not saved over the file it replaced: the
    // next save proposes a name of its own, from the radio's name.
    const CloneImage before = p.image;
    if (ReceiveFromRadio(radio)) {
      const std::string before_name = p.settings.current_file;
      const std::string name = ReadBytes(p.image, kNameTextAddress, kNameTextLength);
      p.settings.current_file = FreePath("", NameForFile(TrimRight(name)) + ".CLN");
      RecordFileStep(p.editor.history, before, before_name, p.image, p.settings.current_file,
                     "image received", CursorPlace(p));
    }
    BackToBase(p.ui);
  } else {
    Ask(p, s, "the image will be replaced by the radio's");
  }
  s.confirmed = false;
}

// The help box of the field under the cursor on screen n; a key other than
// Esc or a help key that closes it goes on to the screen.
void ShowFieldHelp(Program& p, int n) {
  const Screen& screen = p.def.screens[n];
  const ScreenView& view = p.editor.views[n];
  const ScreenField& field = screen.fields[view.current_field - 1];
  const int code = ScreenCode(n);
  const int record = view.current_line - screen.header.header_lines - 1;
  std::vector<std::string> lines = FieldHelp(
      KindOf(ResolveField(p.def.field_table, code, field.field_kind, record).kind),
      FieldFacts({p.image, p.def.field_table, p.def.radio_type, code}, field.field_kind, record));
  if (code == kReserveScreenCode && !p.ui.reserve_mode) {
    lines.insert(lines.begin(), {"This screen changes only in reserve mode (--reserve).", ""});
  }
  const KeyCode key = HelpBox(p.ui, lines);
  if (key != KeyEsc && key != KeyF1 && key != "?") p.ui.pending_key = key;
}

// The key hint of a menu, on the row the terminal has to spare.
void ShowMenuHint(Ui& ui, int code) {
  const char* hint = "Arrows move  Enter open  bright letter: that item  Esc back";
  if (code == kConfirmMenuCode) hint = "Y yes  N no  Enter: the one shown  Esc no";
  if (code == kPortMenuCode) hint = "1 or 2: the port  Esc back";
  ShowHint(ui, hint);
}

// Runs the active code once; returns whether the pass is handled.
bool RunCode(Program& p, LoopState& s) {
  Ui& ui = p.ui;
  const int code = ActiveCode(ui);
  if (int menu = MenuForCode(code); menu != 0) {
    ShowMenuHint(ui, code);
    const Menu& m = p.def.menus[menu];
    bool handled =
        MenuStep(ui, p.script_queue, p.selections[menu], p.def.key_maps[m.key_map_index]);
    if (code == kPortMenuCode) p.settings.com_port = p.selections[menu];
    return handled;
  }
  if (IsScreenCode(code)) {
    EditContext ctx{ui, p.image, p.def};
    const KeyCode key = EditScreen(ctx, p.editor, p.settings.current_file);
    if (key == KeyF1) ShowFieldHelp(p, ScreenOf(code));
    return true;
  }
  RadioContext radio{ui, p.image, p.def, p.settings};
  Printer printer{p.settings.print_to, {}};
  PrintContext print{ui, p.def, p.image, printer, p.settings.current_file};
  switch (code) {
    case kLoadCode:
      Load(p, s);
      break;
    case kSaveCode:
      Save(p, s);
      break;
    case kShellCode:
      Shell(p);
      break;
    case kLeaveCode:
      Leave(p, s);
      break;
    case kYesCode:
      s.confirmed = true;
      DropCodes(ui, 2);
      break;
    case kNoCode:
      s.confirmed = false;
      DropCodes(ui, 3);
      break;
    case kSendCode:
      SendToRadio(radio);
      BackToBase(ui);
      break;
    case kReceiveCode:
      Receive(p, s, radio);
      break;
    case kIdentityCode:
      ShowRadioIdentity(radio);
      DropCodes(ui, 1);
      break;
    case kPrintScreenCode:
      PrintCurrentScreen(print, BaseCode(ui));
      BackToBase(ui);
      break;
    case kPrintAllCode:
      PrintAllScreens(print);
      BackToBase(ui);
      break;
    default:  // a code with no meaning closes its level
      DropCodes(ui, 1);
      break;
  }
  return true;
}

}  // namespace

// Paints the levels of MenuPath from position first on.
void PaintLevels(Program& p, int first) {
  Ui& ui = p.ui;
  const std::string& path = ui.menu_path;
  const int length = static_cast<int>(path.size());
  if (length == 2) ui.display.ClearText();
  for (int pos = first; pos <= length - 1; pos += 2) {
    const int value = CodeAt(path, pos - 1);
    if (pos == 1 && length == 2) {
      ui.display.SetColour(ui.rich_display ? 8 : 1, 0);
    } else {
      ui.display.SetPlainColour();
    }
    if (IsMenuCode(value)) {
      const Menu& menu = p.def.menus[MenuForCode(value)];
      DrawMenuFrame(ui, menu);
      DrawMenu(ui, menu, p.selections[MenuForCode(value)]);
    } else if (IsScreenCode(value)) {
      ShowScreen(ui, p.def, p.image, p.editor, value);
    }
  }
}

void Repaint(Program& p, const std::string& saved_path) {
  const std::string& path = p.ui.menu_path;
  const int length = static_cast<int>(path.size());
  const int saved = static_cast<int>(saved_path.size());
  int first = 1;
  if (saved == length) {
    first = path == saved_path ? length - 1 : 1;
  } else if (saved < length) {
    first = length <= 6 ? 1 : (length <= 8 ? 5 : length - 1);
  }
  PaintLevels(p, first);
}

void RepaintAll(Program& p) {
  PaintLevels(p, 1);
}

void RunMainLoop(Program& p) {
  LoopState s;
  // The levels of MenuPath are the bottom layer of what is showing.
  const ScreenLayer levels(p.ui, "", [&p] {
    RepaintAll(p);
    if (IsMenuCode(ActiveCode(p.ui))) ShowMenuHint(p.ui, ActiveCode(p.ui));
  });
  while (!s.done) {
    s.saved_path = p.ui.menu_path;
    bool handled = false;
    while (!handled) {
      const bool asking = ActiveCode(p.ui) == kConfirmMenuCode;
      if (!asking) s.stake.clear();
      ShowStatus(p.ui, asking ? s.stake : FileStatusText(p.settings.current_file, p.image.clean));
      handled = RunCode(p, s);
    }
    if (ScreenSizeChanged(p.ui)) {
      DetectScreenSize(p.ui);
      RepaintAll(p);
    } else {
      Repaint(p, s.saved_path);
    }
  }
}

}  // namespace lmr
