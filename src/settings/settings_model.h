// The settings of a definition as named lines: every field of every edit
// screen that menu 3 offers, keyed "screen.record.field" from the words the
// screen shows (the menu item that opens it, the record's label, the field's
// heading), lower-case and joined by "-". The same definition always gives
// the same keys in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "fields/field_kinds.h"

namespace lmr {

struct SettingField {
  int partner = -1;  // the field a link mark stands for, or -1
  // The key "TITLE.LABEL.SUFFIX": the model's runs[run].prefix (up to the
  // second ".") and suffixes[suffix].
  int run = 0;
  int suffix = 0;
  int16_t code = 0;    // the edit screen, 61-66
  int16_t record = 0;  // 0-based body line
  int16_t field = 0;   // 0-based index into the screen's fields
  Role role = Role::kNone;
  bool reserve_only = false;  // its screen is offered only in reserve mode
};

// A stretch of SettingsModel::text.
struct TextSpan {
  uint32_t at = 0;
  uint32_t size = 0;
};

// Fields in a row on one line that share a label: the keys' beginning
// "TITLE.LABEL.", and the first field (the run ends where the next one
// starts).
struct LabelRun {
  TextSpan prefix;
  int first = 0;
};

// An offered screen: the words of the menu item that opens it, and its
// headings (numbered where a line repeats one), which are
// suffixes[first_suffix] up to the next screen's first.
struct SettingsScreen {
  int code = 0;
  TextSpan title;
  int first_suffix = 0;
};

// A key is made from its field's parts when asked for, and a key given is
// taken apart and looked up by its parts: the model holds each part once,
// and no whole key but that of a renamed repeat.
struct SettingsModel {
  std::vector<SettingField> fields;  // in export order
  std::vector<SettingsScreen> screens;
  std::vector<LabelRun> runs;      // in the fields' order
  std::vector<TextSpan> suffixes;  // screen after screen
  std::string text;                // the titles, suffixes and prefixes
  // Open addressing on the runs' screens and prefixes: a run's index + 1,
  // 0 for free; the size is a power of two, at least twice the runs.
  std::vector<int> slots;
  // Empty, or per field the key given instead of one an earlier field has
  // (a definition whose texts repeat a key); "" for the others.
  std::vector<std::string> renamed;

  std::string_view TextOf(TextSpan span) const { return {text.data() + span.at, span.size}; }
  // The index of key, or -1.
  int Find(std::string_view key) const;
  // The key of fields[index], and the same appended to out.
  std::string Key(int index) const;
  void AppendKey(int index, std::string& out) const;
  // Whether key is the key of fields[index].
  bool KeyIs(int index, std::string_view key) const;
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
