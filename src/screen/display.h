// The screen memory: the cell grid every drawing operation writes and reads
// back, with the drawing colour and the cursor. Rows and columns count from
// 1; writes outside the grid are dropped, reads outside it give a blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace lmr {

// The screen's plain colours, light grey on black: what every text returns
// to after a highlight.
constexpr int kPlainForeground = 7;
constexpr int kPlainBackground = 0;

struct Display {
  int cols = 80;
  int rows = 25;
  std::vector<Cell> cells = std::vector<Cell>(80 * 25);
  uint8_t attr = 0x07;  // current drawing colour
  CursorState cursor;

  void Resize(int new_cols, int new_rows);  // clears
  void SetColour(int fg, int bg);           // attr = bg * 16 + fg
  void SetPlainColour() { SetColour(kPlainForeground, kPlainBackground); }
  void MoveTo(int row, int col);
  // Prints at the cursor and advances it; never wraps or scrolls.
  void Print(std::string_view text);
  void PrintAt(int row, int col, std::string_view text);
  uint8_t CharAt(int row, int col) const;
  uint8_t AttrAt(int row, int col) const;
  void ClearText();  // every row but the status line, in the current colour
  void ClearAll();
};

}  // namespace lmr
