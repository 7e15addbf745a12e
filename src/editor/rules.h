// The editing rules of the field kinds, grouped by the files that hold them.
#pragma once

#include <string>

#include "editor/edit_field.h"
#include "image/field_table.h"
#include "image/radio_type.h"

namespace lmr {

// One field being edited: where its value lives and what it shows.
struct FieldEdit {
  EditContext& ctx;
  ResolvedField field;  // kind already replaced on the grid screens
  int record = 0;
  std::string text;  // the field's display text
};

using Rule = KeyCode (*)(FieldEdit& edit, const KeyCode& key);

// The rule of a kind, or nullptr when the group has none for it.
Rule RadioRule(int kind);   // frequencies, tones, offset
Rule CodeRule(int kind);    // 5-tone systems and codes, digits, texts
Rule NumberRule(int kind);  // scaled values and counts
Rule ListRule(int kind);    // choice lists, key functions, flag rows

inline bool IsSpaceOrBackspace(const KeyCode& key) {
  return key == KeySpace || key == KeyBackspace;
}

}  // namespace lmr
