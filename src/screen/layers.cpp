#include "screen/layers.h"

#include <utility>

#include "image/conversions.h"
#include "screen/status.h"

namespace lmr {

ScreenLayer::ScreenLayer(Ui& ui, std::string hint, std::function<void()> paint, LayerPlace place)
    : ui_(ui) {
  if (!hint.empty()) ShowHint(ui, hint);
  ui.layers.push_back({std::move(hint), std::move(paint), place == LayerPlace::kStatusLine});
}

ScreenLayer::~ScreenLayer() {
  ui_.layers.pop_back();
  if (!ui_.layers.empty() && !ui_.layers.back().hint.empty()) ShowHint(ui_, ui_.layers.back().hint);
}

int HintRow(const Ui& ui) {
  // The definition lays its screens out for 25 rows; a taller terminal gives
  // the row above the status line to the hint.
  return ui.display.rows > 25 ? ui.display.rows - 1 : 0;
}

void ShowHint(Ui& ui, std::string_view hint) {
  const int row = HintRow(ui);
  if (row == 0) return;
  Display& d = ui.display;
  const uint8_t attr = d.attr;
  const CursorState cursor = d.cursor;
  d.SetPlainColour();
  d.PrintAt(row, 1, PadRight(d.cols, std::string(hint.substr(0, d.cols))));
  d.attr = attr;
  d.cursor = cursor;
}

void RepaintAfterResize(Ui& ui) {
  Display& d = ui.display;
  const uint8_t attr = d.attr;
  const CursorState cursor = d.cursor;
  const std::string status = ui.status_text;  // what painting may announce is not kept
  MeasureScreen(ui);
  // A layer may open another while it paints; each is painted once.
  for (size_t i = 0; i < ui.layers.size(); ++i) {
    const Ui::Layer layer = ui.layers[i];
    if (layer.paint && !layer.on_status_line) layer.paint();
    if (!layer.hint.empty()) ShowHint(ui, layer.hint);
  }
  ShowStatus(ui, status);
  d.attr = attr;
  d.cursor = cursor;
  for (const Ui::Layer& layer : ui.layers) {
    if (!layer.paint || !layer.on_status_line) continue;
    layer.paint();
    d.attr = attr;
  }
}

}  // namespace lmr
