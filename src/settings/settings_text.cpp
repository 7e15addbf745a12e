#include "settings/settings_text.h"

#include <algorithm>
#include <array>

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

// The stretch [first, end) of a run's bytes inside the image.
struct InImage {
  explicit InImage(const BitRun& run)
      : first(std::min(std::max(run.address, 0), kImageSize)),
        end(std::min(std::max(run.address + run.bytes, first), kImageSize)) {}
  int first;
  int end;
};

// Marks the bytes the field reaches; bits is scratch.
void MarkReach(const Definition& def, const SettingField& f, ByteFlags& reached, BitList& bits) {
  bits.clear();
  AppendCoveredBits(ResolvedOf(def, f), f.record, bits);
  for (const BitRun& run : bits) {
    const InImage in(run);
    std::fill(reached.begin() + in.first, reached.begin() + in.end, true);
  }
}

// The bytes in which two images differ, counted up to each address, so
// that a stretch is tested at once.
class DifferingBytes {
 public:
  DifferingBytes(const CloneImage& a, const CloneImage& b) {
    for (int at = 0; at < kImageSize; ++at) {
      before_[at + 1] = static_cast<int16_t>(before_[at] + (a.bytes[at] != b.bytes[at] ? 1 : 0));
    }
  }
  bool At(int address) const { return before_[address + 1] != before_[address]; }
  bool In(const BitRun& run) const {
    const InImage in(run);
    return before_[in.end] != before_[in.first];
  }

 private:
  std::array<int16_t, kImageSize + 1> before_{};
};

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

// The text lines are read from (below 4 GiB, as every text the program
// reads), and after it the values that had escapes or UTF-8 to undo: a
// line's key and value are offsets into the two as one, which keeps a
// line to 16 bytes (a file's lines are many).
class LineText {
 public:
  explicit LineText(std::string_view text) : text_(text) {}

  // Where part, a view into the text, starts.
  uint32_t At(std::string_view part) const {
    return static_cast<uint32_t>(part.data() - text_.data());
  }
  // Where part starts once added after the text.
  uint32_t Add(std::string_view part) {
    const size_t at = text_.size() + added_.size();
    added_ += part;
    return static_cast<uint32_t>(at);
  }
  // The part of size characters at `at`, as At or Add gave it.
  std::string_view View(uint32_t at, size_t size) const {
    if (at < text_.size()) return {text_.data() + at, size};
    return {added_.data() + (at - text_.size()), size};
  }

 private:
  std::string_view text_;
  std::string added_;
};

// The lines that set the fields of a model: each key once, of a field the
// mode offers.
class FieldLines {
 public:
  // At most most_lines lines are taken (a field takes one).
  FieldLines(const SettingsModel& model, bool reserve_mode, std::string_view text,
             size_t most_lines)
      : model_(model),
        reserve_mode_(reserve_mode),
        text_(text),
        by_field_(model.fields.size(), -1) {
    lines_.reserve(std::min(most_lines, model.fields.size()));
  }

  LineText& text() { return text_; }

  // Takes the line as its field's, or refuses it: the key and the value
  // (code page 437) as given, which are at key_at and value_at of text().
  void Take(int number, std::string_view key, uint32_t key_at, std::string_view value,
            uint32_t value_at, std::vector<Refusal>& refused) {
    // Lines mostly follow the export's order: the field after the last one
    // found is tried before the index. Keys are unique, so a match is the one.
    const int index = next_ < model_.fields.size() && model_.KeyIs(static_cast<int>(next_), key)
                          ? static_cast<int>(next_)
                          : KeyIndex(model_, key);
    if (index >= 0) next_ = static_cast<size_t>(index) + 1;
    if (index >= 0 && Offered(model_.fields[index], reserve_mode_) && by_field_[index] < 0) {
      by_field_[index] = static_cast<int>(lines_.size());
      lines_.push_back({number, key_at, value_at, static_cast<uint32_t>(value.size())});
    } else {
      Refuse(number, key, index, value, refused);
    }
  }

  // The value of the line that sets model.fields[index].
  std::string_view Value(int index) const {
    const Line& l = lines_[by_field_[index]];
    return text_.View(l.value_at, l.value_size);
  }

  // The line that sets model.fields[index], refused or noted.
  Refusal RefusalOf(int index, std::string reason) const {
    const Line& l = lines_[by_field_[index]];
    // The key as given matched the field's in some case: it is as long.
    return {l.line, std::string(text_.View(l.key_at, model_.Key(index).size())),
            std::string(Value(index)), std::move(reason)};
  }

  // Calls f(index) for each field a line sets, in the order the values are
  // entered, until f returns false: in the order of the fields, the
  // transmit sides last. A receive value moves a transmit side that follows
  // it, so "<-" follows the new receive value whatever the order of the
  // lines, and an explicit value keeps its own.
  template <typename F>
  void ForEachInEntryOrder(F f) const {
    std::vector<int> transmit;
    for (size_t i = 0; i < by_field_.size(); ++i) {
      if (by_field_[i] < 0) continue;
      if (model_.fields[i].partner >= 0) {
        transmit.push_back(static_cast<int>(i));
      } else if (!f(static_cast<int>(i))) {
        return;
      }
    }
    for (int i : transmit) {
      if (!f(i)) return;
    }
  }

 private:
  struct Line {
    int32_t line;
    uint32_t key_at;
    uint32_t value_at;
    uint32_t value_size;
  };

  // Refuses the line with the key of model.fields[index] (-1: none).
  [[gnu::cold, gnu::noinline]] void Refuse(int number, std::string_view key, int index,
                                           std::string_view value,
                                           std::vector<Refusal>& refused) const {
    std::string why =
        index >= 0 && by_field_[index] >= 0
            ? "the key is set on line " + std::to_string(lines_[by_field_[index]].line) + " already"
            : IndexRefusal(model_, reserve_mode_, index);
    refused.push_back({number, std::string(key), std::string(value), std::move(why)});
  }

  const SettingsModel& model_;
  bool reserve_mode_;
  LineText text_;
  std::vector<Line> lines_;    // in the order taken
  std::vector<int> by_field_;  // per field its line in lines_, or -1
  size_t next_ = 0;
};

// Calls take(number, key, value, converted) for each KEY = VALUE line of
// text, the value in code page 437: a view into text, or when converted
// one that had escapes or UTF-8 to undo. Refuses the other lines.
template <typename Take>
void ReadLines(std::string_view text, std::vector<Refusal>& refused, Take take) {
  int number = 0;
  LineReader lines(StripBom(text));
  for (std::string_view raw; lines.Next(raw);) {
    ++number;
    const std::string_view line = TrimBlanks(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      refused.push_back({number, std::string(line), "", "not a KEY = VALUE line"});
      continue;
    }
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    std::string_view value = line;
    value.remove_prefix(equals + 1);
    if (!value.empty() && value[0] == ' ') value.remove_prefix(1);
    if (key.empty()) {
      refused.push_back({number, "", Utf8ToCp437Unescaped(value), "no key before \"=\""});
      continue;
    }
    // A value in ASCII without escapes is its own code page 437 text.
    const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; };
    if (std::all_of(value.begin(), value.end(), plain)) {
      take(number, key, value, false);
    } else {
      take(number, key, Utf8ToCp437Unescaped(value), true);
    }
  }
}

void SortByLine(std::vector<Refusal>& refusals) {
  std::stable_sort(refusals.begin(), refusals.end(),
                   [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
}

// Enters the lines into image, all or nothing: refused holds the refusals
// so far, and the image changes only when it ends empty. The refusals end
// in line order; notes, when given, receives the notes so.
void ApplyLines(const SettingsModel& model, const Definition& def, const FieldLines& lines,
                CloneImage& image, std::vector<Refusal>& refused, std::vector<Refusal>* notes) {
  CloneImage work = image;
  // Each field entered since the first change, with the value it showed
  // once entered (one after the other in shown).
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
  bool changed = false;  // some value changed the image
  std::vector<Refusal> noted;
  std::vector<int> failed;  // what a pass refused, and why
  std::vector<std::string> reasons;
  const auto enter = [&](int index) {
    const std::string_view value = lines.Value(index);
    // Most values of a file are what the field shows already.
    const size_t at = shown.size();
    if (ShowsAlready(model, def, work, index, value, shown)) {
      if (changed) {
        keep(index, at);
      } else {
        shown.resize(at);
      }
      return;
    }
    std::string before = shown.substr(at);
    shown.resize(at);
    EntryResult r = EnterValue(model, def, work, index, value, std::move(before));
    if (r.accepted) {
      changed = changed || r.changed;
      if (changed) {
        shown += r.shows;
        keep(index, at);
      }
      if (!r.reason.empty()) noted.push_back(lines.RefusalOf(index, std::move(r.reason)));
    } else {
      failed.push_back(index);
      reasons.push_back(std::move(r.reason));
    }
  };
  // The first pass. Until a value changes the image each value meets the
  // image as given, and a later pass would refuse again what this one
  // refused: the first change comes in this pass, after `before` fields,
  // of which `failed_before` were refused.
  size_t tried = 0;
  size_t before = 0;
  size_t failed_before = 0;
  lines.ForEachInEntryOrder([&](int index) {
    enter(index);
    ++tried;
    if (!changed) {
      before = tried;
      failed_before = failed.size();
    }
    return true;
  });
  // What a later line changed again is entered once more, then it must
  // hold: the fields taken before the first change are checked against
  // what image shows.
  if (changed) {
    std::vector<Entered> early;
    size_t position = 0;
    size_t skipped = 0;
    lines.ForEachInEntryOrder([&](int index) {
      if (position++ == before) return false;
      if (skipped < failed_before && failed[skipped] == index) {
        ++skipped;
        return true;
      }
      const size_t at = shown.size();
      shown += FieldValue(model, def, image, index);
      early.push_back({index, static_cast<uint32_t>(at), static_cast<uint32_t>(shown.size() - at)});
      return true;
    });
    entered.insert(entered.begin(), early.begin(), early.end());
  }
  // One value can change how another shows (the group digit in the codes):
  // what a pass refuses is entered again after the others, while that helps.
  for (int pass = 1; pass < kMaxPasses && !failed.empty() && failed.size() < tried; ++pass) {
    std::vector<int> retry;
    retry.swap(failed);
    reasons.clear();
    tried = retry.size();
    for (int index : retry) enter(index);
  }
  for (size_t i = 0; i < failed.size(); ++i) {
    refused.push_back(lines.RefusalOf(failed[i], reasons[i]));
  }
  for (int pass = 0; changed && pass < 2; ++pass) {
    for (Entered& e : entered) {
      const std::string now = FieldValue(model, def, work, e.index);
      if (std::string_view(shown).substr(e.shows_at, e.shows_size) == now) continue;
      if (pass == 0) {
        EnterValue(model, def, work, e.index, lines.Value(e.index));
        const size_t at = shown.size();
        shown += FieldValue(model, def, work, e.index);
        e.shows_at = static_cast<uint32_t>(at);
        e.shows_size = static_cast<uint32_t>(shown.size() - at);
      } else {
        refused.push_back(lines.RefusalOf(
            e.index, "another line of the file changes it to \"" + Trim(now) + "\""));
      }
    }
  }
  if (refused.size() > 1) SortByLine(refused);
  if (!refused.empty()) return;
  if (notes) {
    if (noted.size() > 1) SortByLine(noted);
    notes->insert(notes->end(), noted.begin(), noted.end());
  }
  image = work;
}

}  // namespace

std::vector<SettingLine> ParseSettings(std::string_view text, std::vector<Refusal>& refused) {
  std::vector<SettingLine> lines;
  ReadLines(text, refused, [&](int number, std::string_view key, std::string_view value, bool) {
    lines.push_back({number, std::string(key), std::string(value)});
  });
  return lines;
}

std::vector<Refusal> ApplySettings(const SettingsModel& model, const Definition& def,
                                   bool reserve_mode, CloneImage& image,
                                   const std::vector<SettingLine>& lines,
                                   std::vector<Refusal>* notes) {
  std::vector<Refusal> refused;
  FieldLines taken(model, reserve_mode, {}, lines.size());
  LineText& text = taken.text();
  for (const SettingLine& line : lines) {
    const uint32_t key_at = text.Add(line.key);
    taken.Take(line.line, line.key, key_at, line.value, text.Add(line.value), refused);
  }
  ApplyLines(model, def, taken, image, refused, notes);
  return refused;
}

std::vector<Refusal> ImportSettings(const SettingsModel& model, const Definition& def,
                                    bool reserve_mode, CloneImage& image, std::string_view text,
                                    std::vector<Refusal>* notes) {
  std::vector<Refusal> refused;
  // A line that sets a field holds at least "K=" and its end.
  FieldLines taken(model, reserve_mode, text, text.size() / 3 + 1);
  LineText& to = taken.text();
  ReadLines(text, refused,
            [&](int number, std::string_view key, std::string_view value, bool converted) {
              taken.Take(number, key, to.At(key), value, converted ? to.Add(value) : to.At(value),
                         refused);
            });
  ApplyLines(model, def, taken, image, refused, notes);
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
  const DifferingBytes differs(a, b);
  // A field shows what the bits its shown text depends on hold: one whose
  // bits agree shows the same in both, and a linked transmit side also
  // reads its receive side's bits.
  BitList bits;
  std::vector<int8_t> touched(model.fields.size(), -1);  // per field, -1 until tested
  const auto is_touched = [&](int index) {
    if (touched[index] < 0) {
      const SettingField& f = model.fields[index];
      bits.clear();
      AppendShownBits(ResolvedOf(def, f), f.record, bits);
      touched[index] =
          std::any_of(bits.begin(), bits.end(), [&](const BitRun& run) { return differs.In(run); });
    }
    return touched[index] == 1;
  };
  const auto may_differ = [&](int index) {
    const SettingField& f = model.fields[index];
    if (LinkedRole(f.role) != Role::kNone && f.partner < 0) return true;
    return is_touched(index) || (f.partner >= 0 && is_touched(f.partner));
  };
  ByteFlags explained{};  // reached by a field listed
  std::vector<char> listed(model.fields.size(), false);
  for (size_t i = 0; i < model.fields.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!Offered(model.fields[i], reserve_mode) || !may_differ(index)) continue;
    std::string shown_a = FieldValue(model, def, a, index);
    std::string shown_b = FieldValue(model, def, b, index);
    if (shown_a == shown_b) continue;
    c.fields.push_back({model.Key(index), CanonicalValue(model, def, a, index, std::move(shown_a)),
                        CanonicalValue(model, def, b, index, std::move(shown_b))});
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
    if (!explained[at] && differs.At(at)) ++c.unshown_bytes;
  }
  return c;
}

}  // namespace lmr
