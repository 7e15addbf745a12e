#include "browser/file_dialog.h"

#include "browser/file_browser.h"
#include "image/conversions.h"
#include "platform/paths.h"
#include "screen/keys.h"
#include "screen/layers.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

constexpr int kFieldRow = 6;
constexpr int kFieldCol = 18;
constexpr int kFieldWidth = 36;
// Room for the absolute paths the browser gives back, not only typed names.
constexpr int kMaxPathLength = 1024;

std::string LastChars(const std::string& text, size_t n) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

bool IsPrintable(const KeyCode& key) {
  return key.size() == 1 && PrintableChars().find(key[0]) != std::string::npos;
}

}  // namespace

int FileDialog(Ui& ui, std::string& path) {
  bool browsed = false;
  std::string label = "FILE: ";  // and the pattern while its files are listed
  // The prompt's frame; the line input shows the name in it.
  auto frame = [&ui, &browsed, &label] {
    ui.display.SetPlainColour();
    if (browsed) DrawBox(ui, 5, 10, 16, 46);  // the listing's frame under the prompt's
    DrawBox(ui, 5, 10, 2, 46);
    ui.display.PrintAt(kFieldRow, 12, label);
  };
  frame();
  const ScreenLayer layer(ui, "Enter takes the name  Esc back  * or ? in it: a list of the files",
                          frame);
  // Only the ends are trimmed: names may hold blanks.
  std::string text = Trim(path);
  KeyCode key;
  do {
    ui.display.SetColour(0, 7);
    ui.display.PrintAt(kFieldRow, kFieldCol, LastChars(text, kFieldWidth));
    ShowInputCursor(ui);
    key = WaitKey(ui);
  } while (key == KeyResize);
  int cursor = static_cast<int>(text.size()) + 1;
  int scroll = 1;
  if (IsPrintable(key)) {  // typing replaces the proposal
    text = key;
    cursor = 2;
    key.clear();
  }
  for (;;) {
    do {
      ui.display.SetPlainColour();
      ui.display.MoveTo(kFieldRow, kFieldCol);
      key = LineInput(ui, text, kMaxPathLength, kFieldWidth, cursor, scroll, key, PrintableChars());
      if (key != KeyEsc && key != KeyEnter) key.clear();
    } while (key.empty());
    text = Trim(text);
    if (key == KeyEsc) return 1;
    SplitName split = SplitPath(text);
    if (split.name.find_first_of("*?") == std::string::npos) {
      if (split.name.find('.') == std::string::npos) text += ".CLN";
      path = text;
      return 0;
    }
    browsed = true;  // the prompt keeps its own frame above the listing
    label = "FILE: " + LastChars(text, kFieldWidth);
    frame();
    ui.display.MoveTo(8, 13);
    text = BrowseFiles(ui, split.directory + split.name);
    cursor = static_cast<int>(text.size()) + 1;
    scroll = 1;
    key.clear();
  }
}

}  // namespace lmr
