// The cell grid turned into terminal output: only the cells that changed,
// the fewest attribute changes between them, and no reset at the end of a
// frame. The strings come from terminfo, so any terminal type works.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace lmr {

// A terminfo string without its padding ("$<5>"): the delays slow terminals
// once needed are left out, as they would otherwise be shown as text.
std::string WithoutPadding(std::string_view cap);

// The terminfo strings the writer uses; an empty one is missing.
struct TerminalStrings {
  std::string clear;         // clear the screen and home the cursor
  std::string cup;           // cursor to row, column (parameterised)
  std::string sgr0;          // all attributes and colours off
  std::string bold;          // bright foreground on 8-colour terminals
  std::string rev;           // reverse video
  std::string smso, rmso;    // standout on and off
  std::string op;            // the terminal's own colours back
  std::string setaf, setab;  // foreground, background colour (parameterised)
  bool auto_margin = true;   // writing the last column wraps
  bool eat_newline = false;  // ... but only at the next character
};

// How one attribute byte looks: colours (-1 the terminal's own) and video
// attributes.
struct Look {
  short fg = -1;
  short bg = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const Look&) const = default;
};

// The look of every attribute on a terminal with this many colours (0 for
// none). Plain text (7 on 0) is the terminal's own colours and its inverse
// (0 on 7) is reverse video, the two cheapest to switch between.
std::array<Look, 256> LooksFor(int colours);

class CellWriter {
 public:
  CellWriter(TerminalStrings strings, bool utf8, std::array<Look, 256> looks);

  // The bytes that bring the terminal from what it shows to cells (cols x
  // rows); all clears and repaints everything.
  std::string Update(const std::vector<Cell>& cells, int cols, int rows, bool all);
  // The bytes that put the cursor at row, column (0-based); "" when there.
  std::string MoveTo(int row, int col);
  // Attributes back to normal before someone else writes to the terminal;
  // the next Update repaints everything.
  std::string Release();

 private:
  std::string Glyph(uint8_t ch) const;
  void SetLook(std::string& out, const Look& to);
  void Reach(std::string& out, const std::vector<Cell>& cells, int cols, int row, int col);

  TerminalStrings s_;
  bool utf8_;
  std::array<Look, 256> looks_;
  bool rmso_ends_rev_;  // standout is reverse video and has its own end
  std::vector<Cell> shown_;
  Look look_;
  int row_ = -1;  // where the cursor is, -1 when not known
  int col_ = -1;
};

}  // namespace lmr
