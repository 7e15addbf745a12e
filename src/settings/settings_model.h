// The settings of a definition as named lines: every field of every edit
// screen that menu 3 offers, keyed "screen.record.field" from the words the
// screen shows (the menu item that opens it, the record's label, the field's
// heading), lower-case and joined by "-". The same definition always gives
// the same keys in the same order.
#pragma once

#include <cstdint>
#include <cstring>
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

// The Word at at, which need not be aligned.
template <typename Word>
Word WordAt(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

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
  // Whether key is the key of fields[index]; inline, as the import asks it
  // of each line it reads.
  bool KeyIs(int index, std::string_view key) const {
    if (!renamed.empty() && !renamed[index].empty()) return renamed[index] == key;
    const SettingField& f = fields[index];
    const std::string_view prefix = TextOf(runs[f.run].prefix);
    const std::string_view suffix = TextOf(suffixes[f.suffix]);
    return key.size() == prefix.size() + suffix.size() &&
           SameBytes(key.data(), prefix.data(), prefix.size()) &&
           SameBytes(key.data() + prefix.size(), suffix.data(), suffix.size());
  }

 private:
  // Whether the size bytes at a and b agree. Key parts are short: two words
  // that may overlap cover up to 16 bytes without a call.
  static bool SameBytes(const char* a, const char* b, size_t size) {
    if (size >= 8) {
      for (; size > 16; size -= 8, a += 8, b += 8) {
        if (WordAt<uint64_t>(a) != WordAt<uint64_t>(b)) return false;
      }
      return WordAt<uint64_t>(a) == WordAt<uint64_t>(b) &&
             WordAt<uint64_t>(a + size - 8) == WordAt<uint64_t>(b + size - 8);
    }
    if (size >= 4) {
      return WordAt<uint32_t>(a) == WordAt<uint32_t>(b) &&
             WordAt<uint32_t>(a + size - 4) == WordAt<uint32_t>(b + size - 4);
    }
    for (size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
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
