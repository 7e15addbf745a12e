// The edit screens with scripted keys (line keys, undo and find among them):
// whatever is typed, the view stays on the screen's lines and fields, a
// changed image is never clean, and the page shown is the page the image
// makes.
#include "editor/edit_screen.h"
#include "editor/make_sheet.h"
#include "fuzz_support.h"
#include "screen/keys.h"
#include "testing/memory_console.h"

namespace {

using namespace lmr;

// The byte's remainder picks the key: 19 named keys, 3 control keys, 5 extended keys and 95
// printable characters make 122 entries, so byte 122 gives Enter again, as byte 0 does. Escape is
// not among them; the harness adds it once, at the end of the script. Adding or moving an entry
// changes what a kept input types.
const KeyCode& KeyFor(uint8_t b) {
  static const std::vector<KeyCode> keys = [] {
    std::vector<KeyCode> k = {KeyEnter,    KeyBackspace, KeyTab,     KeyShiftTab, KeyUp,
                              KeyDown,     KeyLeft,      KeyRight,   KeyHome,     KeyEnd,
                              KeyPgUp,     KeyPgDn,      KeyIns,     KeyDel,      KeySpace,
                              KeyCtrlLeft, KeyCtrlRight, KeyShiftUp, KeyShiftDown};
    // Undo, redo, find; mark, copy, paste, insert, delete.
    for (int ctrl : {26, 25, 6}) k.push_back(CtrlKey(ctrl));
    for (int f : {2, 4, 5, 6, 7}) k.push_back(Extended(kScanF1 + f));
    for (char c = ' '; c < 0x7F; ++c) k.emplace_back(1, c);
    return k;
  }();
  return keys[b % keys.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the screen, the next kImageSize bytes fill the image and the rest become
  // keys. A short input is made up with zeros, so the image is still whole.
  fuzz::InputBytes in{fuzz::Text(data, size)};
  const Definition& def = fuzz::BundledDefinition();
  const int s = 1 + in.Below(kScreenCount);
  const int code = ScreenCode(s);
  CloneImage image;
  for (int a = 0; a < kImageSize; ++a) image.bytes[a] = in.Byte();
  // Done before the copy is taken, so that its own changes do not count as edits below.
  NormalizeImage(image, def.model_code);
  image.clean = true;
  const CloneImage before = image;

  MemoryConsole console{80, 25};
  Ui ui;
  ui.console = &console;
  ui.messages = &def.messages;
  ui.menu_path = std::to_string(code);
  ui.display.Resize(80, 25);
  std::vector<KeyCode> keys;
  while (!in.rest.empty()) keys.push_back(KeyFor(in.Byte()));
  keys.push_back(KeyEsc);
  console.PushKeys(keys);

  const Screen& screen = def.screens[s];
  Editor editor;
  StartEditor(editor, def);
  editor.blank = image;
  ShowScreen(ui, def, image, editor, code);
  EditContext ctx{ui, image, def};
  std::string file = "FUZZ.CLN";
  try {
    // If the screen returns with keys still queued it is entered again; a read past the last key
    // throws, and the checks then run on the state left.
    while (console.PendingKeys() > 0) {
      ui.menu_path = std::to_string(code);
      EditScreen(ctx, editor, file);
    }
  } catch (const KeysExhausted&) {
  }
  const ScreenView& view = editor.views[s];
  const PageLines& page = editor.page;
  const ScreenHeader& h = screen.header;
  FUZZ_PROMISE(
      view.current_line > h.header_lines && view.current_line <= h.header_lines + h.line_count,
      "the line is on the screen");
  FUZZ_PROMISE(view.current_field >= 1 && view.current_field <= h.field_count,
               "the field is on the screen");
  // Checked one way only: edits that are undone may leave equal bytes under either flag.
  if (image.bytes != before.bytes) FUZZ_PROMISE(!image.clean, "a changed image is not clean");

  // Built from the initial view, so the edited page must match wherever the cursor ended.
  ScreenView fresh = InitialView(screen);
  PageLines expected;
  Ui quiet;
  MakeSheet(quiet, def, image, screen, fresh, code, expected, false);
  FUZZ_PROMISE(page == expected, "the page shows what the image holds");
  return 0;
}
