// What is showing over the screen, bottom up. Whatever has the keys (the
// program's levels, an input, a list, a box, a transfer) keeps a layer while
// it is open: the keys it takes, for the hint row, and how to paint it again.
// A resize measures the terminal and paints every layer anew at its size.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "screen/ui.h"

namespace lmr {

// Where a layer draws: a layer on the status line (a prompt) is painted
// again after it, with the attribute and cursor it had, and may move the
// cursor.
enum class LayerPlace { kScreen, kStatusLine };

// Pushed on construction (its hint shown at once; the owner draws itself the
// first time), popped on destruction (the hint below it comes back).
class ScreenLayer {
 public:
  ScreenLayer(Ui& ui, std::string hint, std::function<void()> paint = {},
              LayerPlace place = LayerPlace::kScreen);
  ~ScreenLayer();
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

 private:
  Ui& ui_;
};

// The row of the key hint, or 0 when the terminal has no row to spare.
int HintRow(const Ui& ui);
void ShowHint(Ui& ui, std::string_view hint);

// Measures the terminal again (waiting while it is too small), then paints
// every layer and the status line at its size, the layers on the status line
// last. The pending error, the drawing colour and the cursor stay as they
// were, but for where a layer on the status line puts the cursor.
void RepaintAfterResize(Ui& ui);

}  // namespace lmr
