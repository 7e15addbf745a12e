#include "screen/ui.h"

namespace lmr {

int ActiveCode(const Ui& ui) {
  const std::string& path = ui.menu_path;
  if (path.size() < 2) return 0;
  char tens = path[path.size() - 2];
  char ones = path[path.size() - 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return (tens - '0') * 10 + (ones - '0');
}

void Refresh(Ui& ui) {
  if (ui.console == nullptr) return;
  const Display& d = ui.display;
  ui.console->Present(d.cells, d.cols, d.rows, d.cursor);
}

}  // namespace lmr
