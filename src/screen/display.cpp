/*
 * Models a text screen as a grid of cells, each a character with a colour attribute. Printing
 * writes at the cursor in the current attribute and moves along the row. Rows and columns count
 * from 1, and positions outside the grid are ignored on writing and read as defaults.
 */
#include "screen/display.h"

namespace lmr {

namespace {

bool Inside(const Display& d, int row, int col) {
  return row >= 1 && row <= d.rows && col >= 1 && col <= d.cols;
}

size_t Index(const Display& d, int row, int col) {
  // Cells lie row by row: with 80 columns, row 2, column 3 is index 82.
  return static_cast<size_t>(row - 1) * d.cols + (col - 1);
}

void Fill(Display& d, int first_row, int last_row) {
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = 1; c <= d.cols; ++c) d.cells[Index(d, r, c)] = Cell{' ', d.attr};
  }
  // Both clears leave the cursor at the top left.
  d.MoveTo(1, 1);
}

}  // namespace

void Display::Resize(int new_cols, int new_rows) {
  cols = new_cols;
  rows = new_rows;
  cells.assign(static_cast<size_t>(cols) * rows, Cell{});
  MoveTo(1, 1);
}

void Display::SetColour(int fg, int bg) {
  // A foreground of 16 or more is the blinking form, which shares the bit of
  // the bright backgrounds.
  int high = (bg + (fg >= 16 ? 8 : 0)) & 15;
  // SetColour(30, 1) gives high 9 and low 14, so 0x9E.
  attr = static_cast<uint8_t>(high * 16 + (fg & 15));
}

void Display::MoveTo(int row, int col) {
  cursor.row = row;
  cursor.col = col;
}

void Display::Print(std::string_view text) {
  for (char ch : text) {
    if (Inside(*this, cursor.row, cursor.col)) {
      cells[Index(*this, cursor.row, cursor.col)] = Cell{static_cast<uint8_t>(ch), attr};
    }
    // The cursor stops one past the last column, so text that is too long is cut off and does not
    // wrap.
    if (cursor.col <= cols) ++cursor.col;
  }
}

void Display::PrintAt(int row, int col, std::string_view text) {
  MoveTo(row, col);
  Print(text);
}

uint8_t Display::CharAt(int row, int col) const {
  return Inside(*this, row, col) ? cells[Index(*this, row, col)].ch : ' ';
}

uint8_t Display::AttrAt(int row, int col) const {
  return Inside(*this, row, col) ? cells[Index(*this, row, col)].attr : 0x07;
}

void Display::ClearText() {
  // The bottom row keeps its contents.
  Fill(*this, 1, rows - 1);
}

void Display::ClearAll() {
  Fill(*this, 1, rows);
}

}  // namespace lmr
