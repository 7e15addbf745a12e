// The keys of each rule of the field kinds, grouped by the files that hold
// them. A rule gathers keys (typed text, a list choice, a toggle) and stores
// what they give through the field's row (fields/parse.h).
#pragma once

#include <string>
#include <string_view>

#include "editor/edit_field.h"
#include "fields/field_kinds.h"
#include "image/field_table.h"
#include "image/radio_type.h"

namespace lmr {

// One field being edited: where its value lives, its kind's table entry and
// what it shows.
struct FieldEdit {
  EditContext& ctx;
  ResolvedField field;  // kind already replaced on the grid screens
  const FieldKind& kind;
  int record = 0;
  std::string text;  // the field's display text
};

using EditRule = KeyCode (*)(FieldEdit& edit, const KeyCode& key);

// The editing of a table rule, or nullptr when the group has none for it.
EditRule RadioRule(Rule rule);   // frequencies, tones, offset
EditRule CodeRule(Rule rule);    // 5-tone systems and codes, digits, texts
EditRule NumberRule(Rule rule);  // scaled values and counts
EditRule ListRule(Rule rule);    // choice lists, key functions, flag rows

// Stores text through the field's row: on refusal the status line says why
// and nothing is written; a value held to a limit says so. Returns whether
// the text was stored.
bool Store(FieldEdit& edit, std::string_view text);

inline bool IsSpaceOrBackspace(const KeyCode& key) {
  return key == KeySpace || key == KeyBackspace;
}

}  // namespace lmr
