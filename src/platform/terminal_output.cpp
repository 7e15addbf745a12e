/*
 * Turns a screen of code page 437 cells into the bytes that bring a terminal up to date. The
 * writer remembers the cells, look and cursor position it last sent; Update compares a new frame
 * with them and sends the differences. Output is returned as strings while that memory changes at
 * once, so it must reach the terminal whole and in order. Release forgets the screen, which makes
 * the next Update repaint it.
 */
#include "platform/terminal_output.h"

#include <curses.h>
#include <term.h>

#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/terminal_cp437.h"

namespace lmr {

namespace {

// The 16-colour palette's order (black, blue, green, cyan, red, magenta,
// brown, grey) in terminal colour numbers.
constexpr std::array<short, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The low three bits go through the table and the bright bit is kept: 12 gives 1 + 8 = 9.
short TerminalColour(int c) {
  return static_cast<short>(kTerminalColour[c & 7] + (c & 8));
}

std::string Param(const std::string& cap, int a) {
  const char* text = tiparm(cap.c_str(), a);
  return text != nullptr ? WithoutPadding(text) : "";
}

std::string Param(const std::string& cap, int a, int b) {
  const char* text = tiparm(cap.c_str(), a, b);
  return text != nullptr ? WithoutPadding(text) : "";
}

}  // namespace

std::string WithoutPadding(std::string_view cap) {
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      // Drops a delay such as "$<5>"; without a closing > the text is kept as it is.
      const size_t end = cap.find('>', i + 2);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

std::array<Look, 256> LooksFor(int colours) {
  std::array<Look, 256> looks{};
  // Splits the attribute by what the terminal can show. For 0x1F, 16 colours give 15 on 4, and 8
  // colours give 7 on 4 with bold; with fewer, a background other than black becomes reverse.
  for (int a = 0; a < 256; ++a) {
    Look& look = looks[a];
    if (colours >= 16) {
      look.fg = TerminalColour(a & 15);
      look.bg = TerminalColour(a >> 4);
    } else if (colours >= 8) {
      look.fg = TerminalColour(a & 7);
      look.bg = TerminalColour((a >> 4) & 7);
      look.bold = (a & 8) != 0;
    } else {
      look.reverse = (a & 0x70) != 0;
      look.bold = (a & 8) != 0;
    }
  }
  looks[0x07] = Look{};
  looks[0x70] = Look{-1, -1, false, true};
  return looks;
}

CellWriter::CellWriter(TerminalStrings strings, bool utf8, std::array<Look, 256> looks)
    : s_(std::move(strings)), utf8_(utf8), looks_(looks) {
  // The fallback must come first: it decides whether rmso, which ends smso, also ends what rev
  // starts.
  if (s_.rev.empty()) s_.rev = s_.smso;
  rmso_ends_rev_ = !s_.rmso.empty() && s_.smso == s_.rev;
}

std::string CellWriter::Glyph(uint8_t ch) const {
  if (utf8_) return Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&ch), 1));
  return std::string(1, Cp437ToAscii(ch));
}

void CellWriter::SetLook(std::string& out, const Look& to) {
  if (to == look_) return;
  Look from = look_;
  const bool plain_colours = (to.fg < 0 && from.fg >= 0) || (to.bg < 0 && from.bg >= 0);
  const bool off_rev = from.reverse && !to.reverse;
  // Bold has no ending string of its own here, so sgr0 drops everything and the steps below set
  // again what is wanted. Going from bold 7 on 4 to plain 7 on 4 sends sgr0, setaf 7, setab 4.
  if ((from.bold && !to.bold) || (off_rev && !rmso_ends_rev_) || (plain_colours && s_.op.empty())) {
    out += s_.sgr0;
    from = Look{};
  } else if (off_rev) {
    out += s_.rmso;
    from.reverse = false;
  }
  if (to.bold && !from.bold) out += s_.bold;
  if (to.reverse && !from.reverse) out += s_.rev;
  // op resets both colours, so one that is still wanted is sent again below.
  if ((to.fg < 0 && from.fg >= 0) || (to.bg < 0 && from.bg >= 0)) {
    out += s_.op;
    from.fg = from.bg = -1;
  }
  if (to.fg != from.fg) out += Param(s_.setaf, to.fg);
  if (to.bg != from.bg) out += Param(s_.setab, to.bg);
  look_ = to;
}

std::string CellWriter::MoveTo(int row, int col) {
  if (row == row_ && col == col_) return "";
  row_ = row;
  col_ = col;
  return Param(s_.cup, row, col);
}

// Moves to (row, col) of the same frame: cells the cursor passes over on its
// row are sent again when that is shorter than a jump and needs no change of
// look.
void CellWriter::Reach(std::string& out, const std::vector<Cell>& cells, int cols, int row,
                       int col) {
  if (row == row_ && col == col_) return;
  if (row == row_ && col_ >= 0 && col_ < col) {
    std::string run;
    bool same_look = true;
    for (int c = col_; c < col && same_look; ++c) {
      // Cells passed over already match the screen, so sending them again changes nothing.
      const Cell& cell = cells[static_cast<size_t>(row) * cols + c];
      same_look = looks_[cell.attr] == look_;
      run += Glyph(cell.ch);
    }
    std::string jump = Param(s_.cup, row, col);
    if (same_look && run.size() <= jump.size()) {
      out += run;
    } else {
      out += jump;
    }
  } else {
    out += Param(s_.cup, row, col);
  }
  row_ = row;
  col_ = col;
}

std::string CellWriter::Update(const std::vector<Cell>& cells, int cols, int rows, bool all) {
  std::string out;
  if (all || shown_.size() != cells.size()) {
    out += s_.sgr0;
    look_ = Look{};
    if (s_.clear.empty()) {
      // Nothing clears this terminal: every cell is sent.
      row_ = col_ = -1;
      // The filler must differ from the frame in each cell: where the frame itself holds FF FF,
      // the loop below changes the filler.
      shown_.assign(cells.size(), Cell{0xFF, 0xFF});
      for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == shown_[i]) shown_[i].ch = 0;
      }
    } else {
      out += s_.clear;
      row_ = col_ = 0;
      shown_.assign(cells.size(), Cell{});
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const size_t i = static_cast<size_t>(r) * cols + c;
      if (cells[i] == shown_[i]) continue;
      // Recorded even if the corner is skipped below, so it does not count as changed next time.
      shown_[i] = cells[i];
      // The last cell of the screen would scroll it on a terminal that
      // wraps at once.
      if (r == rows - 1 && c == cols - 1 && s_.auto_margin && !s_.eat_newline) continue;
      // Comes before SetLook, because Reach sends cells again only in the look still set.
      Reach(out, cells, cols, r, c);
      SetLook(out, looks_[cells[i].attr]);
      out += Glyph(cells[i].ch);
      // After the last column the cursor's place depends on the terminal, so the next cell is
      // reached by a jump.
      if (++col_ >= cols) row_ = col_ = -1;
    }
  }
  return out;
}

std::string CellWriter::Release() {
  std::string out = look_ == Look{} ? "" : s_.sgr0;
  look_ = Look{};
  row_ = col_ = -1;
  shown_.clear();
  return out;
}

}  // namespace lmr
