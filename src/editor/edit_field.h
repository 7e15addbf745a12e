// Editing one field: the entry checks, the rule of each field kind, and the
// two shared ways of entering a value.
#pragma once

#include <string>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "screen/keys.h"
#include "screen/ui.h"

namespace lmr {

struct EditContext {
  Ui& ui;
  CloneImage& image;
  const Definition& def;
};

// kind and record name the field, text is its current display text (its
// width), key the first key. Returns the key that ended the editing.
KeyCode EditField(EditContext& ctx, int kind, int record, std::string text, KeyCode key);

}  // namespace lmr
