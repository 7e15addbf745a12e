#include "settings/settings_model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "fields/field_kinds.h"
#include "image/conversions.h"

namespace lmr {
namespace {

// The program keeps the C locale: letters and digits are ASCII's.
constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = IsAsciiLetter(static_cast<char>(c)) || (c >= '0' && c <= '9') || c == '-';
  }
  return table;
}();

bool IsWordChar(char c) {
  return kWordChars[static_cast<unsigned char>(c)];
}

const std::string& SheetLineAt(const Definition& def, int index) {
  static const std::string empty;
  return index >= 1 && index <= kSheetLineCount ? def.sheet_lines[index] : empty;
}

// The columns first..first+count-1 (1-based) of line.
std::string_view Columns(std::string_view line, int first, int count) {
  if (first < 1 || count <= 0 || static_cast<size_t>(first - 1) >= line.size()) return {};
  return line.substr(first - 1, count);
}

std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The screens menu 3 offers, in its order: the code each ":jXX" binding
// opens and the label of the item "#NN" it is bound to.
struct OfferedScreen {
  int code;
  int item;  // 1-based item of menu 3
};

std::vector<OfferedScreen> OfferedScreens(const Definition& def) {
  std::vector<OfferedScreen> screens;
  const Menu& menu = def.menus[3];
  if (menu.key_map_index < 1 || menu.key_map_index > kMenuCount) return screens;
  const std::string& keys = def.key_maps[menu.key_map_index];
  for (size_t at = keys.find(":j"); at != std::string::npos; at = keys.find(":j", at + 2)) {
    if (at + 4 > keys.size()) break;
    const std::string digits = keys.substr(at + 2, 2);
    if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1]))) {
      continue;
    }
    const int code = std::stoi(digits);
    if (!IsScreenCode(code)) continue;
    if (std::any_of(screens.begin(), screens.end(),
                    [code](const OfferedScreen& s) { return s.code == code; })) {
      continue;
    }
    // The binding's key: "#NN" names the item, otherwise count in order.
    const size_t dot = keys.rfind('.', at);
    const std::string key = dot == std::string::npos ? "" : keys.substr(dot + 1, at - dot - 1);
    int item = static_cast<int>(screens.size()) + 1;
    if (key.size() == 3 && key[0] == '#' && std::isdigit(static_cast<unsigned char>(key[1])) &&
        std::isdigit(static_cast<unsigned char>(key[2]))) {
      item = std::stoi(key.substr(1));
    }
    screens.push_back({code, item});
  }
  return screens;
}

// Numbers repeats: the second "value" becomes "value-2".
std::string Unique(std::vector<std::string>& seen, std::string name) {
  const auto n = 1 + std::count(seen.begin(), seen.end(), name);
  seen.push_back(name);
  if (n > 1) name += "-" + std::to_string(n);
  return name;
}

// KeyWords of count lines.
std::string JoinKeyWords(const std::string_view* lines, size_t count) {
  std::string joined;
  bool continues = false;  // the last word ended its line in "-"
  for (size_t l = 0; l < count; ++l) {
    const std::string_view line = lines[l];
    bool first_in_line = true;
    size_t i = 0;
    while (i < line.size()) {
      if (!IsWordChar(line[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < line.size() && IsWordChar(line[j])) ++j;
      std::string_view word = line.substr(i, j - i);
      const bool hyphenated = word.size() > 1 && word.back() == '-' &&
                              IsAsciiLetter(word[word.size() - 2]) &&
                              line.find_first_not_of(' ', j) == std::string_view::npos;
      while (!word.empty() && word.front() == '-') word.remove_prefix(1);
      while (!word.empty() && word.back() == '-') word.remove_suffix(1);
      if (!word.empty()) {
        // A word that continues the last one's line joins it.
        const bool joins = continues && first_in_line && IsAsciiLetter(word[0]) && !joined.empty();
        if (!joins && !joined.empty()) joined += '-';
        const size_t at = joined.size();
        joined += word;
        for (size_t k = at; k < joined.size(); ++k) {
          if (joined[k] >= 'A' && joined[k] <= 'Z')
            joined[k] = static_cast<char>(joined[k] - 'A' + 'a');
        }
        first_in_line = false;
        continues = hyphenated;
      }
      i = j;
    }
    if (first_in_line) continues = false;
  }
  return joined;
}

// The fixed text of a body line into line: its template with the record's
// label over its start, as the page shows it before the values are filled in.
// Returns the columns the label covers.
int StaticLine(const Definition& def, const Screen& screen, int record, std::string& line) {
  line = SheetLineAt(def, screen.header.body_line);
  std::string_view label;
  if (record < static_cast<int>(screen.lines.size())) label = screen.lines[record];
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  const size_t covered = std::min(label.size(), line.size());
  line.replace(0, covered, label.substr(0, line.size()));
  return static_cast<int>(covered);
}

std::string Heading(const Definition& def, const Screen& screen, const ScreenField& field) {
  // The heading may be wider than the value: it spans the columns between
  // the ones just outside the value, where those lie outside it.
  const int last = field.column + field.width - 1;
  const int left = field.scroll_left < field.column ? field.scroll_left + 1 : field.column;
  const int right = field.scroll_right > last ? field.scroll_right - 1 : last;
  std::string_view parts[3];
  size_t count = 0;
  // Heading line 1 is the frame that carries the screen's title.
  for (int i = 2; i <= std::min<int>(screen.header.header_lines, 4); ++i) {
    parts[count++] =
        Columns(SheetLineAt(def, screen.header.heading_lines[i - 1]), left, right - left + 1);
  }
  return JoinKeyWords(parts, count);
}

// FNV-1a: labels are a few characters.
size_t TextHash(std::string_view text) {
  uint64_t h = 0xCBF29CE484222325u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return static_cast<size_t>(h);
}

// The index of text in table, or -1.
int IndexIn(const std::vector<std::string>& table, std::string_view text) {
  const auto at = std::find(table.begin(), table.end(), text);
  return at == table.end() ? -1 : static_cast<int>(at - table.begin());
}

// The index of text in table, added at the end when it is not there yet.
int Intern(std::vector<std::string>& table, std::string_view text) {
  if (const int at = IndexIn(table, text); at >= 0) return at;
  table.emplace_back(text);
  return static_cast<int>(table.size()) - 1;
}

void AddScreen(SettingsModel& model, const Definition& def, int code, std::string title,
               bool reserve_only) {
  const Screen& screen = def.screens[ScreenOf(code)];
  const int fields = static_cast<int>(screen.fields.size());
  const auto screen_index = static_cast<int8_t>(model.screens.size());
  SettingsScreen& parts = model.screens.emplace_back();
  parts.title = std::move(title);
  std::vector<int> by_column(fields);
  for (int f = 0; f < fields; ++f) by_column[f] = f;
  std::stable_sort(by_column.begin(), by_column.end(),
                   [&](int a, int b) { return screen.fields[a].column < screen.fields[b].column; });
  // A field without a heading is named by its number.
  std::vector<int> heading_suffix(fields);
  // The field before each one under the same heading, or -1: only those
  // can repeat its name.
  std::vector<int> same_before(fields, -1);
  for (int f = 0; f < fields; ++f) {
    std::string heading = Heading(def, screen, screen.fields[f]);
    if (heading.empty()) heading = std::to_string(f + 1);
    heading_suffix[f] = Intern(parts.suffixes, heading);
    for (int g = f - 1; g >= 0 && same_before[f] < 0; --g) {
      if (heading_suffix[g] == heading_suffix[f]) same_before[f] = g;
    }
  }
  // The suffix of each field numbered n + 2 ("-2"), made once.
  std::vector<std::vector<int>> numbered(fields);

  // The gaps between the fields, in column order, are the same on every
  // line but where the record's label lies over them: their words are
  // looked for once, and on each line only under its label.
  struct Gap {
    int first = 0;  // 1-based column
    int count = 0;
    std::string words;
  };
  std::vector<Gap> gaps(fields);
  {
    const std::string& body = SheetLineAt(def, screen.header.body_line);
    int end = 0;
    for (int k = 0; k < fields; ++k) {
      const ScreenField& field = screen.fields[by_column[k]];
      Gap& gap = gaps[k];
      gap.first = end + 1;
      gap.count = field.column - end - 1;
      const std::string_view text = Columns(body, gap.first, gap.count);
      // Most gaps are blanks and rules: no word to look for.
      if (std::any_of(text.begin(), text.end(), IsWordChar)) gap.words = JoinKeyWords(&text, 1);
      end = std::max(end, field.column + field.width - 1);
    }
  }

  // Per line: the words of its gaps under the label, and the label of each
  // field viewing them (or the line's number).
  std::vector<std::string> words(fields);
  std::vector<std::string_view> labels(fields);
  std::vector<char> keyed(fields);  // the fields of a line with a key so far
  std::string line;
  for (int r = 0; r < screen.header.line_count; ++r) {
    const int under = StaticLine(def, screen, r, line);
    const std::string number = TwoDigits(r + 1);
    // The label of each field: the words between it and the field before.
    std::string_view label = number;
    for (int k = 0; k < fields; ++k) {
      const int f = by_column[k];
      const Gap& gap = gaps[k];
      std::string_view found = gap.words;
      if (gap.count > 0 && gap.first <= under) {
        const std::string_view text = Columns(line, gap.first, gap.count);
        found = {};
        if (std::any_of(text.begin(), text.end(), IsWordChar)) {
          words[f] = JoinKeyWords(&text, 1);
          found = words[f];
        }
      }
      if (!found.empty()) label = found;
      labels[f] = label;
    }
    std::fill(keyed.begin(), keyed.end(), false);
    const size_t first = model.fields.size();
    // A label is kept once per run of fields on a line that share it.
    const char* last_label = nullptr;
    for (int f = 0; f < fields; ++f) {
      const ScreenField& field = screen.fields[f];
      const ResolvedField resolved = ResolveField(def.field_table, code, field.field_kind, r);
      const FieldKind& kind = KindOf(resolved.kind);
      if (resolved.blocked || kind.rule == Rule::kNone) continue;
      // "label.heading", numbered where the line repeats it ("-2"). Neither
      // part holds a ".", so the parts compare as the whole would.
      int repeats = 0;
      for (int g = same_before[f]; g >= 0; g = same_before[g]) {
        if (keyed[g] && labels[g] == labels[f]) ++repeats;
      }
      keyed[f] = true;
      if (labels[f].data() != last_label) {
        last_label = labels[f].data();
        model.runs.push_back(
            {std::string(labels[f]), TextHash(labels[f]), static_cast<int>(model.fields.size())});
      }
      SettingField& s = model.fields.emplace_back();
      s.code = static_cast<int16_t>(code);
      s.record = static_cast<int16_t>(r);
      s.field = static_cast<int16_t>(f);
      s.role = kind.role;
      s.reserve_only = reserve_only;
      s.screen = screen_index;
      s.run = static_cast<int>(model.runs.size()) - 1;
      if (repeats == 0) {
        s.suffix = heading_suffix[f];
      } else {
        std::vector<int>& made = numbered[f];
        while (made.size() < static_cast<size_t>(repeats)) {
          made.push_back(Intern(parts.suffixes, parts.suffixes[heading_suffix[f]] + "-" +
                                                    std::to_string(made.size() + 2)));
        }
        s.suffix = made[repeats - 1];
      }
    }
    // A transmit value's link mark stands for the receive value of its record.
    for (size_t i = first; i < model.fields.size(); ++i) {
      const Role linked = LinkedRole(model.fields[i].role);
      if (linked == Role::kNone) continue;
      for (size_t j = first; j < model.fields.size(); ++j) {
        if (model.fields[j].role == linked) {
          model.fields[i].partner = static_cast<int>(j);
          break;
        }
      }
    }
  }
}

size_t Mix(uint64_t h) {
  h *= 0x9E3779B97F4A7C15u;
  return static_cast<size_t>(h ^ (h >> 29));
}

// The slot of the first run of screen with label at or after the slot
// the hash gives, or the free one there.
size_t SlotOf(const SettingsModel& model, size_t at, int screen, std::string_view label) {
  const size_t mask = model.slots.size() - 1;
  for (;; at = (at + 1) & mask) {
    const int run = model.slots[at] - 1;
    if (run < 0) return at;
    const LabelRun& r = model.runs[run];
    if (model.fields[r.first].screen == screen && r.label == label) return at;
  }
}

size_t HashOf(int screen, size_t label_hash) {
  return Mix(label_hash ^ (static_cast<uint64_t>(screen) << 56));
}

// The fields of run: from its first to the next run's.
int RunEnd(const SettingsModel& model, int run) {
  return static_cast<size_t>(run) + 1 < model.runs.size() ? model.runs[run + 1].first
                                                          : static_cast<int>(model.fields.size());
}

// Indexes the runs by screen and label. False when two fields may have
// the same key: two runs of a screen with one label, or a run repeating a
// suffix.
bool IndexRuns(SettingsModel& model) {
  size_t slots = 1;
  while (slots < 2 * model.runs.size()) slots *= 2;
  model.slots.assign(slots, 0);
  bool distinct = true;
  for (size_t run = 0; run < model.runs.size(); ++run) {
    const LabelRun& r = model.runs[run];
    const int screen = model.fields[r.first].screen;
    size_t at = SlotOf(model, HashOf(screen, r.hash) & (slots - 1), screen, r.label);
    if (model.slots[at] != 0) {
      // Later runs with the label follow in the probe order.
      distinct = false;
      while (model.slots[at] != 0) at = (at + 1) & (slots - 1);
    }
    model.slots[at] = static_cast<int>(run) + 1;
  }
  // The run that used each suffix last.
  size_t most = 0;
  for (const SettingsScreen& s : model.screens) most = std::max(most, s.suffixes.size());
  std::vector<int> used_by(most, -1);
  for (const SettingField& f : model.fields) {
    if (used_by[f.suffix] == f.run) distinct = false;
    used_by[f.suffix] = f.run;
  }
  return distinct;
}

// Keys are unique whatever the definition's texts: a key an earlier field
// has already gets a number ("-2", "-3" ...).
void RenameRepeats(SettingsModel& model) {
  std::unordered_set<std::string> taken;
  model.renamed.assign(model.fields.size(), "");
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const std::string base = model.Key(static_cast<int>(i));
    std::string key = base;
    for (int n = 2; taken.count(key) != 0; ++n) key = base + "-" + std::to_string(n);
    if (key != base) model.renamed[i] = key;
    taken.insert(std::move(key));
  }
}

}  // namespace

int SettingsModel::Find(std::string_view key) const {
  for (size_t i = 0; i < renamed.size(); ++i) {
    if (!renamed[i].empty() && renamed[i] == key) return static_cast<int>(i);
  }
  // "TITLE.LABEL.SUFFIX": no part holds a ".".
  const size_t dot = key.find('.');
  const size_t dot2 = dot == std::string_view::npos ? dot : key.find('.', dot + 1);
  if (dot2 == std::string_view::npos || key.find('.', dot2 + 1) != std::string_view::npos ||
      slots.empty()) {
    return -1;
  }
  int screen = -1;
  for (size_t s = 0; s < screens.size() && screen < 0; ++s) {
    if (screens[s].title == key.substr(0, dot)) screen = static_cast<int>(s);
  }
  if (screen < 0) return -1;
  const std::string_view label = key.substr(dot + 1, dot2 - dot - 1);
  const int suffix = IndexIn(screens[screen].suffixes, key.substr(dot2 + 1));
  if (suffix < 0) return -1;
  // Each run of the screen with the label, and in it the field with the
  // suffix: a renamed field's parts name a key it does not have.
  const size_t mask = slots.size() - 1;
  for (size_t at = SlotOf(*this, HashOf(screen, TextHash(label)) & mask, screen, label);
       slots[at] != 0; at = SlotOf(*this, (at + 1) & mask, screen, label)) {
    const int run = slots[at] - 1;
    for (int i = runs[run].first; i < RunEnd(*this, run); ++i) {
      if (fields[i].suffix == suffix && (renamed.empty() || renamed[i].empty())) return i;
    }
  }
  return -1;
}

void SettingsModel::AppendKey(int index, std::string& out) const {
  if (!renamed.empty() && !renamed[index].empty()) {
    out += renamed[index];
    return;
  }
  const SettingField& f = fields[index];
  const SettingsScreen& s = screens[f.screen];
  out += s.title;
  out += '.';
  out += runs[f.run].label;
  out += '.';
  out += s.suffixes[f.suffix];
}

std::string SettingsModel::Key(int index) const {
  std::string key;
  AppendKey(index, key);
  return key;
}

bool SettingsModel::KeyIs(int index, std::string_view key) const {
  if (!renamed.empty() && !renamed[index].empty()) return renamed[index] == key;
  const SettingField& f = fields[index];
  const SettingsScreen& s = screens[f.screen];
  const std::string& title = s.title;
  const std::string& label = runs[f.run].label;
  const std::string& suffix = s.suffixes[f.suffix];
  if (key.size() != title.size() + label.size() + suffix.size() + 2) return false;
  const char* at = key.data();
  if (std::memcmp(at, title.data(), title.size()) != 0 || at[title.size()] != '.') return false;
  at += title.size() + 1;
  if (std::memcmp(at, label.data(), label.size()) != 0 || at[label.size()] != '.') return false;
  return std::memcmp(at + label.size() + 1, suffix.data(), suffix.size()) == 0;
}

std::string KeyWords(const std::vector<std::string>& lines) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return JoinKeyWords(views.data(), views.size());
}

SettingsModel BuildSettingsModel(const Definition& def) {
  SettingsModel model;
  // At most a field of each record: reserved whole, as the model is a
  // large part of the process's memory.
  const std::vector<OfferedScreen> offered_screens = OfferedScreens(def);
  size_t most = 0;
  for (const OfferedScreen& s : offered_screens) {
    const Screen& screen = def.screens[ScreenOf(s.code)];
    most += screen.fields.size() * static_cast<size_t>(std::max<int>(screen.header.line_count, 0));
  }
  model.fields.reserve(most);
  model.screens.reserve(offered_screens.size());
  const int offered = static_cast<int>(def.menus[3].items.size()) -
                      (HidesLastServiceItem(def, /*reserve_mode=*/false) ? 1 : 0);
  std::vector<std::string> titles;
  for (const OfferedScreen& s : offered_screens) {
    const Menu& menu = def.menus[3];
    std::string title;
    if (s.item >= 1 && s.item <= static_cast<int>(menu.items.size())) {
      const std::string_view label = menu.items[s.item - 1].label;
      title = JoinKeyWords(&label, 1);
    }
    if (title.empty()) title = "screen-" + std::to_string(ScreenOf(s.code));
    AddScreen(model, def, s.code, Unique(titles, title), s.item > offered);
  }
  if (!IndexRuns(model)) {
    RenameRepeats(model);
    const bool renames = std::any_of(model.renamed.begin(), model.renamed.end(),
                                     [](const std::string& key) { return !key.empty(); });
    if (!renames) model.renamed.clear();
  }
  return model;
}

}  // namespace lmr
