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

// The shown text and the width it takes: the field's width, except where the
// kind fixes its own (the offset, the digit rows of a bit row).
struct FieldText {
  std::string text;
  int width = 0;
};

// The display text of a field of the given width.
FieldText FormatField(const FieldSource& source, int kind, int record, int width);
// The same text appended to out, for a caller that formats many fields into
// one buffer; returns the width it takes.
int AppendFieldText(const FieldSource& source, int kind, int record, int width, std::string& out);
// The same for a field resolved already (ResolveField with the source's
// screen code).
int AppendResolvedText(const FieldSource& source, const ResolvedField& field, int record, int width,
                       std::string& out);

}  // namespace lmr
