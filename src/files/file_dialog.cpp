/*
 * Asks for a file name in a small box. A copy is edited, so Escape returns 1 with path untouched,
 * while Enter returns 0.
 */
#include "files/file_dialog.h"

#include "image/conversions.h"
#include "platform/paths.h"
#include "screen/display.h"
#include "screen/keys.h"
#include "widgets/widgets.h"

namespace lmr {

// A plain prompt until the directory browser lands.
int FileDialog(Ui& ui, std::string& path) {
  DrawBox(ui, 5, 10, 2, 46);
  ui.display.PrintAt(6, 12, "FILE: ");
  std::string text = path;
  int cursor = static_cast<int>(text.size()) + 1;
  int scroll = 1;
  ui.display.MoveTo(6, 18);
  KeyCode key;
  do {
    key = LineInput(ui, text, 79, 36, cursor, scroll, "", PrintableChars());
  } while (key != KeyEsc && key != KeyEnter);
  if (key == KeyEsc) return 1;
  text = Trim(text);
  // Only the name part is searched, so a point in a directory does not count as an ending.
  if (SplitPath(text).name.find('.') == std::string::npos) text += ".CLN";
  path = text;
  return 0;
}

}  // namespace lmr
