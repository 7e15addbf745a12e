#include "settings/settings_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "fields/field_kinds.h"

namespace lmr {
namespace {

// The program keeps the C locale: letters and digits are ASCII's.
constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A key word's characters (letters, digits and "-") as a key holds them,
// capitals lowered; 0 for every other byte.
constexpr std::array<char, 256> kKeyChars = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    if (IsAsciiLetter(ch) || IsDigit(ch) || ch == '-') {
      table[c] = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    }
  }
  return table;
}();

char KeyChar(char c) {
  return kKeyChars[static_cast<unsigned char>(c)];
}

std::string_view SheetLineAt(const Definition& def, int index) {
  if (index < 1 || index > kSheetLineCount) return {};
  return def.sheet_lines[index];
}

// The columns first..first+count-1 (1-based) of line.
std::string_view Columns(std::string_view line, int first, int count) {
  if (first < 1 || count <= 0 || static_cast<size_t>(first - 1) >= line.size()) return {};
  return line.substr(first - 1, count);
}

int TwoDigitValue(std::string_view digits) {
  return (digits[0] - '0') * 10 + (digits[1] - '0');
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
  screens.reserve(kScreenCount);
  const std::string_view keys = def.key_maps[menu.key_map_index];
  for (size_t at = keys.find(":j"); at != std::string_view::npos; at = keys.find(":j", at + 2)) {
    if (at + 4 > keys.size()) break;
    const std::string_view digits = keys.substr(at + 2, 2);
    if (!IsDigit(digits[0]) || !IsDigit(digits[1])) continue;
    const int code = TwoDigitValue(digits);
    if (!IsScreenCode(code)) continue;
    if (std::any_of(screens.begin(), screens.end(),
                    [code](const OfferedScreen& s) { return s.code == code; })) {
      continue;
    }
    // The binding's key: "#NN" names the item, otherwise count in order.
    const size_t dot = keys.rfind('.', at);
    const std::string_view key =
        dot == std::string_view::npos ? "" : keys.substr(dot + 1, at - dot - 1);
    int item = static_cast<int>(screens.size()) + 1;
    if (key.size() == 3 && key[0] == '#' && IsDigit(key[1]) && IsDigit(key[2])) {
      item = TwoDigitValue(key.substr(1));
    }
    screens.push_back({code, item});
  }
  return screens;
}

// Appends the KeyWords of count lines to out. Each word takes at most
// twice its length with its "-", so out is sized once, at the first word,
// and cut back.
void AppendKeyWords(const std::string_view* lines, size_t count, std::string& out) {
  const size_t start = out.size();
  char* first = nullptr;
  char* to = nullptr;
  bool continues = false;  // the last word ended its line in "-"
  for (size_t l = 0; l < count; ++l) {
    const char* at = lines[l].data();
    const char* const end = at + lines[l].size();
    bool first_in_line = true;
    for (;;) {
      while (at != end && KeyChar(*at) == 0) ++at;
      // A word's leading and trailing "-" are not part of it.
      while (at != end && *at == '-') ++at;
      if (at == end) break;
      if (KeyChar(*at) == 0) continue;
      if (first == nullptr) {
        size_t most = 0;
        for (size_t k = 0; k < count; ++k) most += 2 * lines[k].size();
        out.resize(start + most);
        first = to = out.data() + start;
      }
      // A word that continues the last one's line joins it.
      const bool joins = continues && first_in_line && IsAsciiLetter(*at);
      if (!joins && to != first) *to++ = '-';
      for (char c; at != end && (c = KeyChar(*at)) != 0; ++at) *to++ = c;
      while (to[-1] == '-') --to;
      continues = at[-1] == '-' && IsAsciiLetter(at[-2]) &&
                  std::all_of(at, end, [](char c) { return c == ' '; });
      first_in_line = false;
    }
    if (first_in_line) continues = false;
  }
  if (first != nullptr) out.resize(to - out.data());
}

// The end of text, from at on.
TextSpan TailOf(const std::string& text, size_t at) {
  return {static_cast<uint32_t>(at), static_cast<uint32_t>(text.size() - at)};
}

// The KeyWords of count lines, added to text.
TextSpan AddKeyWords(std::string& text, const std::string_view* lines, size_t count) {
  const size_t at = text.size();
  AppendKeyWords(lines, count, text);
  return TailOf(text, at);
}

void AppendDecimal(std::string& out, int n) {
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

TextSpan AddHeading(SettingsModel& model, const Definition& def, const Screen& screen,
                    const ScreenField& field) {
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
  return AddKeyWords(model.text, parts, count);
}

// The index among the screen's suffixes of the text added last (from at
// on); a text the screen has already is taken back off.
int InternSuffix(SettingsModel& model, int first_suffix, size_t at) {
  const std::string_view added = model.TextOf(TailOf(model.text, at));
  for (size_t s = first_suffix; s < model.suffixes.size(); ++s) {
    if (model.TextOf(model.suffixes[s]) == added) {
      model.text.resize(at);
      return static_cast<int>(s);
    }
  }
  model.suffixes.push_back(TailOf(model.text, at));
  return static_cast<int>(model.suffixes.size()) - 1;
}

// A line's number, of two digits at least.
void AppendLineNumber(std::string& out, int n) {
  if (n >= 100) {
    AppendDecimal(out, n);
    return;
  }
  out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}

// No resolved kind: they are all 16-bit numbers.
constexpr int kNoKind = std::numeric_limits<int>::min();

// What AddScreen knows of each field of the screen at hand.
struct FieldParts {
  int heading = 0;       // its suffix where the line does not repeat it
  int same_before = -1;  // the field before it under the same heading, or -1
  int gap = 0;           // the gap before it, in column order
  // Past the gaps a line's label reaches, the label the template gives:
  // the words of gap worded, or -1 when no gap up to its own has words.
  int worded = -1;
  TextSpan template_label;
  // On the line at hand: its label in ScreenScratch::words, whether it has
  // a key, and its resolved kind with the kind's rule and role.
  TextSpan label;
  bool keyed = false;
  int kind = kNoKind;
  bool has_rule = false;
  Role role = Role::kNone;
};

// The text between a field and the one before it in column order.
struct Gap {
  int field = 0;  // the field after it
  int first = 0;  // 1-based column
  int count = 0;
  TextSpan words;  // of the template's text there
};

// Kept from one screen to the next.
struct ScreenScratch {
  std::vector<FieldParts> fields;
  std::vector<Gap> gaps;        // in column order
  std::vector<int> last_under;  // per heading of the screen, the last field under it
  std::string line;
  std::string words;  // the labels the gaps give
  std::string title;  // the screen's title and "."
};

std::string_view LabelText(const ScreenScratch& scratch, TextSpan label) {
  return {scratch.words.data() + label.at, label.size};
}

// Adds a run of fields with the key's beginning "TITLE.LABEL."; its index.
int AddRun(SettingsModel& model, std::string_view title, std::string_view label) {
  const size_t at = model.text.size();
  model.text += title;
  model.text += label;
  model.text += '.';
  model.runs.push_back({TailOf(model.text, at), static_cast<int>(model.fields.size())});
  return static_cast<int>(model.runs.size()) - 1;
}

// The suffix of field f: its heading, numbered where the fields before it
// on the line have the heading and label ("-2"). Neither part holds a ".",
// so the parts compare as the whole would.
int RepeatedSuffix(SettingsModel& model, int first_suffix, const ScreenScratch& scratch,
                   const FieldParts* parts, int f) {
  const std::string_view label = LabelText(scratch, parts[f].label);
  int repeats = 0;
  for (int g = parts[f].same_before; g >= 0; g = parts[g].same_before) {
    if (parts[g].keyed && LabelText(scratch, parts[g].label) == label) ++repeats;
  }
  if (repeats == 0) return parts[f].heading;
  std::string numbered(model.TextOf(model.suffixes[parts[f].heading]));
  numbered += '-';
  AppendDecimal(numbered, repeats + 1);
  const size_t at = model.text.size();
  model.text += numbered;
  return InternSuffix(model, first_suffix, at);
}

constexpr uint32_t kNoLabel = std::numeric_limits<uint32_t>::max();

void AddScreen(SettingsModel& model, const Definition& def, int code, TextSpan title,
               bool reserve_only, ScreenScratch& scratch) {
  const Screen& screen = def.screens[ScreenOf(code)];
  const int fields = static_cast<int>(screen.fields.size());
  const int first_suffix = static_cast<int>(model.suffixes.size());
  model.screens.push_back({code, title, first_suffix});
  scratch.title = model.TextOf(title);
  scratch.title += '.';

  std::vector<FieldParts>& parts = scratch.fields;
  parts.assign(fields, {});
  std::vector<int>& last_under = scratch.last_under;
  last_under.clear();
  for (int f = 0; f < fields; ++f) {
    const size_t at = model.text.size();
    if (AddHeading(model, def, screen, screen.fields[f]).size == 0) {
      // A field without a heading is named by its number.
      AppendDecimal(model.text, f + 1);
    }
    parts[f].heading = InternSuffix(model, first_suffix, at);
    // Only the fields before it under the same heading can repeat its name.
    const size_t heading = parts[f].heading - first_suffix;
    if (heading == last_under.size()) last_under.push_back(-1);
    parts[f].same_before = last_under[heading];
    last_under[heading] = f;
  }

  // The gaps between the fields, in column order, are the same on every
  // line but where the record's label lies over them: their words are
  // looked for once, and on each line only under its label.
  const std::string_view body = SheetLineAt(def, screen.header.body_line);
  std::string& words = scratch.words;
  words.clear();
  std::vector<Gap>& gaps = scratch.gaps;
  gaps.resize(fields);
  for (int f = 0; f < fields; ++f) gaps[f].field = f;
  const auto by_column = [&](const Gap& a, const Gap& b) {
    const int ca = screen.fields[a.field].column;
    const int cb = screen.fields[b.field].column;
    return ca < cb || (ca == cb && a.field < b.field);
  };
  // Fields mostly come in column order already.
  if (!std::is_sorted(gaps.begin(), gaps.end(), by_column)) {
    std::sort(gaps.begin(), gaps.end(), by_column);
  }
  TextSpan template_label;
  for (int k = 0, end = 0, worded = -1; k < fields; ++k) {
    const ScreenField& field = screen.fields[gaps[k].field];
    Gap& gap = gaps[k];
    gap.first = end + 1;
    gap.count = field.column - end - 1;
    const std::string_view text = Columns(body, gap.first, gap.count);
    gap.words = AddKeyWords(words, &text, 1);
    if (gap.words.size != 0) {
      worded = k;
      template_label = gap.words;
    }
    FieldParts& part = parts[gap.field];
    part.gap = k;
    part.worded = worded;
    part.template_label = template_label;
    end = std::max(end, field.column + field.width - 1);
  }
  const size_t template_words = words.size();

  // The fixed text of each body line: the template with the record's label
  // over its start, as the page shows it before the values are filled in.
  std::string& line = scratch.line;
  line = body;
  size_t under = 0;  // the columns the label covers
  for (int r = 0; r < screen.header.line_count; ++r) {
    std::copy_n(body.begin(), under, line.begin());
    std::string_view record_label;
    if (r < static_cast<int>(screen.lines.size())) record_label = screen.lines[r];
    record_label = record_label.substr(0, record_label.find_last_not_of(' ') + 1);
    under = std::min(record_label.size(), line.size());
    std::copy_n(record_label.begin(), under, line.begin());

    // The label of each field: the words between it and the field before,
    // or the line's number. The gaps the label reaches, a first stretch of
    // them as gaps begin in column order, are read again on this line.
    words.resize(template_words);
    AppendLineNumber(words, r + 1);
    TextSpan label = TailOf(words, template_words);
    int reached = 0;
    for (; reached < fields && static_cast<size_t>(gaps[reached].first) <= under; ++reached) {
      const Gap& gap = gaps[reached];
      if (gap.count > 0) {
        const std::string_view text = Columns(line, gap.first, gap.count);
        const TextSpan found = AddKeyWords(words, &text, 1);
        if (found.size != 0) label = found;
      }
      parts[gap.field].label = label;
    }
    // Past them a field takes the template's words, or the last ones read.
    const TextSpan reached_label = label;

    // The fields with a key on this line: the others are blocked, or an
    // empty grid cell, or of a kind without a rule.
    FieldParts* const part_at = parts.data();
    for (int f = 0; f < fields; ++f) {
      FieldParts& part = part_at[f];
      const ResolvedField resolved =
          ResolveField(def.field_table, code, screen.fields[f].field_kind, r);
      // A kind is looked up where it differs from the line before's.
      if (resolved.kind != part.kind) {
        const FieldKind& kind = KindOf(resolved.kind);
        part.kind = resolved.kind;
        part.has_rule = kind.rule != Rule::kNone;
        part.role = kind.role;
      }
      part.keyed = !resolved.blocked && part.has_rule;
    }

    const size_t first = model.fields.size();
    int run = static_cast<int>(model.runs.size()) - 1;
    // A label is kept once per run of fields on a line that share it.
    uint32_t last_label = kNoLabel;
    for (int f = 0; f < fields; ++f) {
      FieldParts& part = part_at[f];
      if (!part.keyed) continue;
      if (part.gap >= reached) {
        part.label = part.worded >= reached ? part.template_label : reached_label;
      }
      if (part.label.at != last_label) {
        last_label = part.label.at;
        run = AddRun(model, scratch.title, LabelText(scratch, part.label));
      }
      const int suffix = part.same_before < 0
                             ? part.heading
                             : RepeatedSuffix(model, first_suffix, scratch, part_at, f);
      model.fields.push_back(SettingField{-1, run, suffix, static_cast<int16_t>(code),
                                          static_cast<int16_t>(r), static_cast<int16_t>(f),
                                          part.role, reserve_only});
    }
    // A transmit value's link mark stands for the receive value of its record.
    SettingField* const begin = model.fields.data() + first;
    SettingField* const end = model.fields.data() + model.fields.size();
    for (SettingField* s = begin; s != end; ++s) {
      const Role linked = LinkedRole(s->role);
      if (linked == Role::kNone) continue;
      const SettingField* partner =
          std::find_if(begin, end, [linked](const SettingField& p) { return p.role == linked; });
      if (partner != end) s->partner = static_cast<int>(partner - model.fields.data());
    }
  }
}

// A key's beginning "TITLE.LABEL." and its screen: eight bytes at a time
// (the last word overlaps the one before), then mixed so that every byte
// moves the low bits the index keeps.
size_t HashOf(int code, std::string_view prefix) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  uint64_t h = static_cast<uint64_t>(code);
  const char* const at = prefix.data();
  const size_t size = prefix.size();
  if (size < 8) {
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(at[i])) * kMultiplier;
  } else {
    for (size_t i = 0; i + 8 < size; i += 8) h = (h ^ WordAt<uint64_t>(at + i)) * kMultiplier;
    h = (h ^ WordAt<uint64_t>(at + size - 8)) * kMultiplier;
  }
  h ^= h >> 32;
  h *= kMultiplier;
  return static_cast<size_t>(h ^ (h >> 29));
}

// The slot of the first run of the screen with prefix at or after the
// slot at, or the free one there.
size_t SlotOf(const SettingsModel& model, size_t at, int code, std::string_view prefix) {
  const size_t mask = model.slots.size() - 1;
  for (;; at = (at + 1) & mask) {
    const int run = model.slots[at] - 1;
    if (run < 0) return at;
    const LabelRun& r = model.runs[run];
    if (model.fields[r.first].code == code && model.TextOf(r.prefix) == prefix) return at;
  }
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
    const std::string_view prefix = model.TextOf(model.runs[run].prefix);
    const int code = model.fields[model.runs[run].first].code;
    size_t at = SlotOf(model, HashOf(code, prefix) & (slots - 1), code, prefix);
    if (model.slots[at] != 0) {
      // Later runs with the label follow in the probe order.
      distinct = false;
      while (model.slots[at] != 0) at = (at + 1) & (slots - 1);
    }
    model.slots[at] = static_cast<int>(run) + 1;
  }
  // The run that used each suffix last.
  std::vector<int> used_by(model.suffixes.size(), -1);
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

// The index of text among suffixes[first] up to end, or -1.
int SuffixIndex(const SettingsModel& model, size_t first, size_t end, std::string_view text) {
  for (size_t s = first; s < end; ++s) {
    if (model.TextOf(model.suffixes[s]) == text) return static_cast<int>(s);
  }
  return -1;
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
    if (TextOf(screens[s].title) == key.substr(0, dot)) screen = static_cast<int>(s);
  }
  if (screen < 0) return -1;
  const std::string_view prefix = key.substr(0, dot2 + 1);
  const size_t suffix_end = static_cast<size_t>(screen) + 1 < screens.size()
                                ? screens[screen + 1].first_suffix
                                : suffixes.size();
  const int suffix =
      SuffixIndex(*this, screens[screen].first_suffix, suffix_end, key.substr(dot2 + 1));
  if (suffix < 0) return -1;
  // Each run of the screen with the label, and in it the field with the
  // suffix: a renamed field's parts name a key it does not have.
  const size_t mask = slots.size() - 1;
  const int code = screens[screen].code;
  for (size_t at = SlotOf(*this, HashOf(code, prefix) & mask, code, prefix); slots[at] != 0;
       at = SlotOf(*this, (at + 1) & mask, code, prefix)) {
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
  out += TextOf(runs[f.run].prefix);
  out += TextOf(suffixes[f.suffix]);
}

std::string SettingsModel::Key(int index) const {
  std::string key;
  AppendKey(index, key);
  return key;
}

std::string KeyWords(const std::vector<std::string>& lines) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  std::string words;
  AppendKeyWords(views.data(), views.size(), words);
  return words;
}

SettingsModel BuildSettingsModel(const Definition& def) {
  SettingsModel model;
  // At most a field of each record: reserved whole, as the model is a
  // large part of the process's memory.
  const std::vector<OfferedScreen> offered_screens = OfferedScreens(def);
  size_t most = 0;
  size_t headings = 0;
  for (const OfferedScreen& s : offered_screens) {
    const Screen& screen = def.screens[ScreenOf(s.code)];
    most += screen.fields.size() * static_cast<size_t>(std::max<int>(screen.header.line_count, 0));
    headings += screen.fields.size();
  }
  model.fields.reserve(most);
  model.screens.reserve(offered_screens.size());
  model.suffixes.reserve(headings);
  const Menu& menu = def.menus[3];
  const int offered = static_cast<int>(menu.items.size()) -
                      (HidesLastServiceItem(def, /*reserve_mode=*/false) ? 1 : 0);
  ScreenScratch scratch;
  for (const OfferedScreen& s : offered_screens) {
    const size_t at = model.text.size();
    if (s.item >= 1 && s.item <= static_cast<int>(menu.items.size())) {
      const std::string_view label = menu.items[s.item - 1].label;
      AppendKeyWords(&label, 1, model.text);
    }
    if (model.text.size() == at) {
      model.text += "screen-";
      AppendDecimal(model.text, ScreenOf(s.code));
    }
    // Each title as the menu names it; one another screen has already gets
    // the first number that makes it new ("-2", "-3" ...).
    const size_t named_end = model.text.size();
    for (int number = 1;; ++number) {
      model.text.resize(named_end);
      if (number > 1) {
        model.text += '-';
        AppendDecimal(model.text, number);
      }
      const std::string_view title = model.TextOf(TailOf(model.text, at));
      if (std::none_of(
              model.screens.begin(), model.screens.end(),
              [&](const SettingsScreen& other) { return model.TextOf(other.title) == title; })) {
        break;
      }
    }
    AddScreen(model, def, s.code, TailOf(model.text, at), s.item > offered, scratch);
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
