#include "settings/settings_text.h"

#include <algorithm>
#include <array>
#include <deque>

#include "image/conversions.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "screen/codes.h"
#include "settings/field_value.h"

namespace lmr {
namespace {

// Passes over the refused values while each pass takes some of them.
constexpr int kMaxPasses = 4;

bool Offered(const SettingField& f, bool reserve_mode) {
  return reserve_mode || !f.reserve_only;
}

ResolvedField ResolvedOf(const Definition& def, const SettingField& f) {
  const ScreenField& field = def.screens[ScreenOf(f.code)].fields[f.field];
  return ResolveField(def.field_table, f.code, field.field_kind, f.record);
}

// One flag per image byte.
using ByteFlags = std::array<bool, kImageSize>;

// Marks the bytes the field reaches; bits is scratch.
void MarkReach(const Definition& def, const SettingField& f, ByteFlags& reached,
               std::vector<std::pair<int, int>>& bits) {
  bits.clear();
  AppendCoveredBits(ResolvedOf(def, f), f.record, bits);
  for (const auto& [a, bit] : bits) {
    if (a >= 0 && a < kImageSize) reached[a] = true;
  }
}

bool IsUpper(char c) {
  return static_cast<unsigned char>(c - 'A') < 26;
}

// The field of key, in any case (keys are lower-case ASCII); -1 for none.
int KeyIndex(const SettingsModel& model, std::string_view key) {
  if (std::none_of(key.begin(), key.end(), IsUpper)) return model.Find(key);
  std::string lower(key);
  for (char& c : lower) c = IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  return model.Find(lower);
}

// Why the field at index (from KeyIndex) takes no value, or "".
std::string IndexRefusal(const SettingsModel& model, bool reserve_mode, int index) {
  if (index < 0) return "unknown key";
  if (!Offered(model.fields[index], reserve_mode)) {
    return "a service screen setting: only in reserve mode (--reserve)";
  }
  return "";
}

}  // namespace

std::string KeyRefusal(const SettingsModel& model, bool reserve_mode, const std::string& key) {
  return IndexRefusal(model, reserve_mode, KeyIndex(model, key));
}

std::string ToUtf8(std::string_view cp437) {
  return Cp437ToUtf8(cp437);
}

std::string FromUtf8(std::string_view utf8) {
  return Utf8ToCp437(utf8);
}

std::vector<std::pair<std::string, std::string>> SettingValues(const SettingsModel& model,
                                                               const Definition& def,
                                                               bool reserve_mode,
                                                               const CloneImage& image) {
  std::vector<std::pair<std::string, std::string>> values;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    if (!Offered(model.fields[i], reserve_mode)) continue;
    values.emplace_back(model.Key(static_cast<int>(i)),
                        CanonicalValue(model, def, image, static_cast<int>(i)));
  }
  return values;
}

std::string SettingsHeader(const Definition& def, std::string_view definition_name) {
  const std::string title = Trim(def.status_title);
  const std::string model = title.substr(0, title.find(' '));
  return "# lmrconfig settings 1; model " + ToUtf8(model) + " (" + def.model_code +
         "); definition " + std::string(definition_name);
}

std::string ExportSettings(const SettingsModel& model, const Definition& def, bool reserve_mode,
                           const CloneImage& image, std::string_view header) {
  std::string out(header);
  out += '\n';
  for (const auto& [key, value] : SettingValues(model, def, reserve_mode, image)) {
    out += key + (value.empty() ? " =" : " = " + Cp437ToUtf8Escaped(value)) + '\n';
  }
  return out;
}

namespace {

// A line of the text as read: views into the text, or into the values
// that had escapes or UTF-8 to undo, each held as a pointer and a size
// apart (a file's lines are many).
struct LineView {
  LineView(int line, std::string_view key, std::string_view value)
      : line(line),
        key_size(static_cast<uint32_t>(key.size())),
        value_size(static_cast<uint32_t>(value.size())),
        key_data(key.data()),
        value_data(value.data()) {}
  std::string_view key() const { return {key_data, key_size}; }
  std::string_view value() const { return {value_data, value_size}; }  // code page 437

  int line;
  uint32_t key_size;
  uint32_t value_size;
  const char* key_data;
  const char* value_data;
};

Refusal RefusalOf(const LineView& line, std::string reason) {
  return {line.line, std::string(line.key()), std::string(line.value()), std::move(reason)};
}

// The code page 437 value of the UTF-8 text: the text itself when it is
// ASCII without escapes, otherwise converted into store.
std::string_view Cp437Value(std::string_view text, std::deque<std::string>& store) {
  const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; };
  if (std::all_of(text.begin(), text.end(), plain)) return text;
  store.push_back(Utf8ToCp437Unescaped(text));
  return store.back();
}

// The lines of text; store holds the values that are not views of it (a
// deque: none moves as it grows).
std::vector<LineView> ReadLines(std::string_view text, std::deque<std::string>& store,
                                std::vector<Refusal>& refused) {
  std::vector<LineView> lines;
  // Lines are some 27 bytes: room for those of most texts at once.
  lines.reserve(text.size() / 16 + 16);
  int number = 0;
  std::string_view rest = StripBom(text);
  for (std::string_view raw; NextLine(rest, raw);) {
    ++number;
    const std::string_view line = TrimBlanks(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      refused.push_back({number, std::string(line), "", "not a KEY = VALUE line"});
      continue;
    }
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    std::string_view value = line.substr(equals + 1);
    if (!value.empty() && value[0] == ' ') value.remove_prefix(1);
    if (key.empty()) {
      refused.push_back({number, "", Utf8ToCp437Unescaped(value), "no key before \"=\""});
      continue;
    }
    lines.emplace_back(number, key, Cp437Value(value, store));
  }
  return lines;
}

std::vector<Refusal> ApplyLines(const SettingsModel& model, const Definition& def,
                                bool reserve_mode, CloneImage& image,
                                const std::vector<LineView>& lines, std::vector<Refusal>* notes) {
  std::vector<Refusal> refused;
  std::vector<int> by_field(model.fields.size(), -1);  // the line setting each
  // Lines mostly follow the export's order: the field after the last one
  // found is tried before the index. Keys are unique, so a match is the one.
  size_t next = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const LineView& line = lines[l];
    const int index = next < model.fields.size() && model.KeyIs(static_cast<int>(next), line.key())
                          ? static_cast<int>(next)
                          : KeyIndex(model, line.key());
    if (index >= 0) next = static_cast<size_t>(index) + 1;
    if (std::string why = IndexRefusal(model, reserve_mode, index); !why.empty()) {
      refused.push_back(RefusalOf(line, std::move(why)));
    } else if (by_field[index] >= 0) {
      refused.push_back(RefusalOf(
          line,
          "the key is set on line " + std::to_string(lines[by_field[index]].line) + " already"));
    } else {
      by_field[index] = static_cast<int>(l);
    }
  }
  // In the order of the fields. A receive value moves a transmit side that
  // follows it: the transmit sides are entered last, whatever the order of
  // the lines, so that "<-" follows the new receive value and an explicit
  // value keeps its own.
  std::vector<int> pending;  // fields
  pending.reserve(lines.size());
  for (size_t i = 0; i < by_field.size(); ++i) {
    if (by_field[i] >= 0) pending.push_back(static_cast<int>(i));
  }
  std::stable_partition(pending.begin(), pending.end(),
                        [&](int index) { return model.fields[index].partner < 0; });
  const auto line_of = [&](int index) -> const LineView& { return lines[by_field[index]]; };
  CloneImage work = image;
  // The fields entered before the first change show what image shows;
  // each one entered since, with the value it showed once entered (one
  // after the other in shown).
  std::vector<int> early;
  early.reserve(pending.size());
  struct Entered {
    int index;
    uint32_t shows_at;
    uint32_t shows_size;
  };
  std::vector<Entered> entered;
  std::string shown;
  const auto keep = [&](int index, size_t at) {
    entered.push_back({index, static_cast<uint32_t>(at), static_cast<uint32_t>(shown.size() - at)});
  };
  std::vector<Refusal> noted;
  bool changed = false;  // some value changed the image
  // One value can change how another shows (the group digit in the codes):
  // what a pass refuses is entered again after the others, while that helps.
  std::vector<std::string> reasons;
  std::vector<int> failed;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    failed.clear();
    reasons.clear();
    for (int index : pending) {
      // Most values of a file are what the field shows already.
      const std::string_view value = line_of(index).value();
      const size_t at = shown.size();
      if (ShowsAlready(model, def, work, index, value, shown)) {
        if (changed) {
          keep(index, at);
        } else {
          shown.resize(at);
          early.push_back(index);
        }
        continue;
      }
      EntryResult r = EnterValue(model, def, work, index, value);
      if (r.accepted) {
        changed = changed || r.changed;
        if (changed) {
          shown += r.shows;
          keep(index, at);
        } else {
          early.push_back(index);
        }
        if (!r.reason.empty()) noted.push_back(RefusalOf(line_of(index), std::move(r.reason)));
      } else {
        failed.push_back(index);
        reasons.push_back(std::move(r.reason));
      }
    }
    const bool settled = failed.empty() || failed.size() == pending.size();
    pending.swap(failed);
    if (settled) break;
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    refused.push_back(RefusalOf(line_of(pending[i]), reasons[i]));
  }
  // What a later line changed again is entered once more, then it must hold.
  if (changed) {
    std::vector<Entered> all;
    all.reserve(early.size() + entered.size());
    for (int index : early) {
      const size_t at = shown.size();
      shown += FieldValue(model, def, image, index);
      all.push_back({index, static_cast<uint32_t>(at), static_cast<uint32_t>(shown.size() - at)});
    }
    all.insert(all.end(), entered.begin(), entered.end());
    entered.swap(all);
  }
  for (int pass = 0; changed && pass < 2; ++pass) {
    for (Entered& e : entered) {
      const std::string now = FieldValue(model, def, work, e.index);
      if (std::string_view(shown).substr(e.shows_at, e.shows_size) == now) continue;
      if (pass == 0) {
        EnterValue(model, def, work, e.index, line_of(e.index).value());
        const size_t at = shown.size();
        shown += FieldValue(model, def, work, e.index);
        e.shows_at = static_cast<uint32_t>(at);
        e.shows_size = static_cast<uint32_t>(shown.size() - at);
      } else {
        refused.push_back(RefusalOf(
            line_of(e.index), "another line of the file changes it to \"" + Trim(now) + "\""));
      }
    }
  }
  auto by_line = [](const Refusal& a, const Refusal& b) { return a.line < b.line; };
  if (!refused.empty()) {
    std::stable_sort(refused.begin(), refused.end(), by_line);
    return refused;
  }
  if (notes) {
    std::stable_sort(noted.begin(), noted.end(), by_line);
    notes->insert(notes->end(), noted.begin(), noted.end());
  }
  image = work;
  return refused;
}

}  // namespace

std::vector<SettingLine> ParseSettings(std::string_view text, std::vector<Refusal>& refused) {
  std::deque<std::string> store;
  std::vector<SettingLine> lines;
  for (const LineView& line : ReadLines(text, store, refused)) {
    lines.push_back({line.line, std::string(line.key()), std::string(line.value())});
  }
  return lines;
}

std::vector<Refusal> ApplySettings(const SettingsModel& model, const Definition& def,
                                   bool reserve_mode, CloneImage& image,
                                   const std::vector<SettingLine>& lines,
                                   std::vector<Refusal>* notes) {
  std::vector<LineView> views;
  views.reserve(lines.size());
  for (const SettingLine& line : lines) views.emplace_back(line.line, line.key, line.value);
  return ApplyLines(model, def, reserve_mode, image, views, notes);
}

std::vector<Refusal> ImportSettings(const SettingsModel& model, const Definition& def,
                                    bool reserve_mode, CloneImage& image, std::string_view text,
                                    std::vector<Refusal>* notes) {
  std::vector<Refusal> refused;
  std::deque<std::string> store;
  const std::vector<LineView> lines = ReadLines(text, store, refused);
  CloneImage work = image;
  std::vector<Refusal> noted;
  const std::vector<Refusal> more = ApplyLines(model, def, reserve_mode, work, lines, &noted);
  refused.insert(refused.end(), more.begin(), more.end());
  std::stable_sort(refused.begin(), refused.end(),
                   [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
  if (refused.empty()) {
    image = work;
    if (notes) notes->insert(notes->end(), noted.begin(), noted.end());
  }
  return refused;
}

std::string RefusalText(std::string_view source, const Refusal& r, std::string_view verdict) {
  // The key is the file's own text: through code page 437 its control
  // characters become glyphs, so a report never drives the terminal.
  return std::string(source) + ":" + std::to_string(r.line) + ": " + ToUtf8(FromUtf8(r.key)) +
         ": \"" + Cp437ToUtf8Escaped(r.value) + "\" " + std::string(verdict) + ": " +
         ToUtf8(r.reason);
}

Comparison CompareImages(const SettingsModel& model, const Definition& def, bool reserve_mode,
                         const CloneImage& a, const CloneImage& b) {
  Comparison c;
  if (a.bytes == b.bytes) return c;
  ByteFlags differs;
  for (int at = 0; at < kImageSize; ++at) differs[at] = a.bytes[at] != b.bytes[at];
  // A field shows what the bits its shown text depends on hold: one whose
  // bits agree shows the same in both, and a linked transmit side also
  // reads its receive side's bits.
  std::vector<std::pair<int, int>> bits;
  const auto touched = [&](const SettingField& f) {
    bits.clear();
    AppendShownBits(ResolvedOf(def, f), f.record, bits);
    return std::any_of(bits.begin(), bits.end(), [&](const std::pair<int, int>& bit) {
      return bit.first >= 0 && bit.first < kImageSize && differs[bit.first];
    });
  };
  const auto may_differ = [&](const SettingField& f) {
    if (LinkedRole(f.role) != Role::kNone && f.partner < 0) return true;
    return touched(f) || (f.partner >= 0 && touched(model.fields[f.partner]));
  };
  ByteFlags explained{};  // reached by a field listed
  std::vector<char> listed(model.fields.size(), false);
  for (size_t i = 0; i < model.fields.size(); ++i) {
    if (!Offered(model.fields[i], reserve_mode) || !may_differ(model.fields[i])) continue;
    const int index = static_cast<int>(i);
    if (FieldValue(model, def, a, index) == FieldValue(model, def, b, index)) continue;
    c.fields.push_back({model.Key(index), CanonicalValue(model, def, a, index),
                        CanonicalValue(model, def, b, index)});
    MarkReach(def, model.fields[i], explained, bits);
    listed[i] = true;
  }
  // A transmit side that follows its listed receive side on both sides
  // moved with it.
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const int partner = model.fields[i].partner;
    if (partner >= 0 && listed[partner] && !listed[i]) {
      MarkReach(def, model.fields[i], explained, bits);
    }
  }
  for (int at = 0; at < kImageSize; ++at) {
    if (!explained[at] && differs[at]) ++c.unshown_bytes;
  }
  return c;
}

}  // namespace lmr
