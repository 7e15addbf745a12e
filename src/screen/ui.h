// The state every drawing and key-reading operation shares: the console, the
// screen memory, the pending error and the status line, MenuPath, and the
// few flags the widgets keep between calls.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "screen/display.h"

namespace lmr {

struct InvertRun {
  int row = 0;
  int col = 0;
  int count = 0;
};

struct Ui {
  // One layer of what is showing (see screen/layers.h).
  struct Layer {
    std::string hint;
    std::function<void()> paint;
    bool on_status_line = false;  // painted over the status line
  };
  Console* console = nullptr;
  Display display;
  bool rich_display = true;  // RichDisplay
  bool reserve_mode = false;
  int error_code = 0;  // ErrorCode: pending error number, 0 when none
  // Code page 437 texts: a reason shown after the pending error's message,
  // and a notice shown instead of the status text; both cleared with the error.
  std::string error_reason;
  std::string notice;
  std::string status_title;
  std::string status_text;  // the text ShowStatus was given last
  // The whole of a status message too long for its row, in lines, shown in
  // its colour on the rows above the status line until the error is cleared.
  std::vector<std::string> overflow;
  uint8_t overflow_attr = 0x07;
  std::string pending_key;  // a key read but not yet used; WaitKey gives it first
  const MessageTable* messages = nullptr;
  std::string menu_path = "61";  // MenuPath
  InvertRun inverted;            // the run InvertCells remembers
  bool overtype_mode = false;    // OvertypeMode
  int redraw_level = 0;          // RedrawLevel
  int view_row = 1;              // the current edit screen's ViewRow and
  int view_height = 23;          // ViewHeight, for pop-up placement
  std::vector<Layer> layers;     // what is showing, bottom up
};

// The value of the two-digit code at pos of text (a MenuPath, a script
// token); 0 unless both characters are digits.
int CodeAt(std::string_view text, size_t pos);
// The two digits of code (0-99) as MenuPath holds them.
std::string CodeDigits(int code);

// The active code: the numeric value of MenuPath's last two characters.
int ActiveCode(const Ui& ui);

// Sends the screen memory to the console.
void Refresh(Ui& ui);

}  // namespace lmr
