// The text shown for one screen field.
#pragma once

#include <string>

#include "image/clone_image.h"
#include "image/field_table.h"

namespace lmr {

// What the formatter reads: the image, where fields live, the radio type and
// the edit screen (61-66) the field belongs to.
struct FieldSource {
  const CloneImage& image;
  const FieldTable& table;
  char radio_type;
  int screen_code;
};

// The display text of a field. width is in-out: the rules that fix their own
// width (the offset, the digit-row labels) hand it back changed.
std::string FormatField(const FieldSource& source, int kind, int record, int& width);

}  // namespace lmr
