/*
 * Converts two-digit menu codes and sends the screen memory to the console, laying a long status
 * message over it on the way.
 */
#include "screen/ui.h"

namespace lmr {

int CodeAt(std::string_view text, size_t pos) {
  if (pos + 2 > text.size()) return 0;
  const char tens = text[pos];
  const char ones = text[pos + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return (tens - '0') * 10 + (ones - '0');
}

// Only the last two digits are kept: 5 gives 05 and 107 gives 07.
std::string CodeDigits(int code) {
  return {static_cast<char>('0' + code / 10 % 10), static_cast<char>('0' + code % 10)};
}

int ActiveCode(const Ui& ui) {
  const std::string& path = ui.menu_path;
  return path.size() < 2 ? 0 : CodeAt(path, path.size() - 2);
}

void Refresh(Ui& ui) {
  if (ui.console == nullptr) return;
  const Display& d = ui.display;
  if (ui.overflow.empty()) {
    ui.console->Present(d.cells, d.cols, d.rows, d.cursor);
    return;
  }
  // A long message over the screen, ending above the status line.
  std::vector<Cell> cells = d.cells;
  // The message is drawn on a copy, so the screen under it returns once the overflow is cleared.
  // With 25 rows and two lines, first is 23, and that row starts at index 22 * cols.
  const int first = d.rows - static_cast<int>(ui.overflow.size());
  for (size_t i = 0; i < ui.overflow.size(); ++i) {
    const std::string line = " " + ui.overflow[i];
    Cell* row = &cells[static_cast<size_t>(first - 1 + static_cast<int>(i)) * d.cols];
    for (int c = 0; c < d.cols; ++c) {
      row[c] = Cell{static_cast<uint8_t>(c < static_cast<int>(line.size()) ? line[c] : ' '),
                    ui.overflow_attr};
    }
  }
  ui.console->Present(cells, d.cols, d.rows, d.cursor);
}

}  // namespace lmr
