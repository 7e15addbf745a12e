// The settings of a definition as named lines: every field of every edit
// screen that menu 3 offers, keyed "screen.record.field" from the words the
// screen shows (the menu item that opens it, the record's label, the field's
// heading), lower-case and joined by "-". The same definition always gives
// the same keys in the same order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "fields/field_kinds.h"

namespace lmr {

struct SettingField {
  std::string_view key;  // views SettingsModel's key text
  int code = 0;          // the edit screen, 61-66
  int record = 0;        // 0-based body line
  int field = 0;         // 0-based index into the screen's fields
  Role role = Role::kNone;
  int partner = -1;           // the field a link mark stands for, or -1
  bool reserve_only = false;  // its screen is offered only in reserve mode
};

struct SettingsModel {
  SettingsModel() = default;
  // The fields' keys view key_text: a move keeps it where it is, a copy
  // would not.
  SettingsModel(const SettingsModel&) = delete;
  SettingsModel& operator=(const SettingsModel&) = delete;
  SettingsModel(SettingsModel&&) = default;
  SettingsModel& operator=(SettingsModel&&) = default;

  std::vector<SettingField> fields;  // in export order
  std::vector<char> key_text;        // every key, one after the other
  // Open addressing on the keys' hashes: a field's index + 1, 0 for free;
  // the size is a power of two, at least twice the fields.
  std::vector<int> slots;

  // The index of key, or -1.
  int Find(std::string_view key) const;
};

// def is the definition as read, before ApplyAdjustments: the screens the
// adjustment takes out of menu 3 without reserve mode are marked
// reserve_only. Fields that cannot be edited (blocked records, empty grid
// cells, kinds without a rule) have no key.
SettingsModel BuildSettingsModel(const Definition& def);

// Lower-case words of text joined by "-": letters, digits and the hyphens
// inside words; everything else separates. A word that ends a heading line
// in "-" continues on the next ("Trans-" above "mit" gives "transmit").
std::string KeyWords(const std::vector<std::string>& lines);

}  // namespace lmr
