#include "settings/field_entry.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>
#include <vector>

#include "editor/edit_field.h"
#include "fields/field_kinds.h"
#include "fields/format.h"
#include "image/conversions.h"
#include "platform/console.h"

namespace lmr {
namespace {

// A keyboard that plays a script and then presses Esc, which abandons any
// input still open; nothing is shown.
class ScriptConsole : public Console {
 public:
  void Measure(int& cols, int& rows) override { cols = 80, rows = 25; }
  bool RichCapable() override { return true; }
  void Present(const std::vector<Cell>&, int, int, const CursorState&) override {}
  std::string ReadKey(int timeout_ms) override {
    if (timeout_ms == 0) return "";  // nothing is typed ahead
    if (keys_.empty()) return KeyEsc;
    KeyCode key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void Suspend() override {}
  void Resume() override {}
  void Script(std::deque<KeyCode> keys) { keys_ = std::move(keys); }

 private:
  std::deque<KeyCode> keys_;
};

const ScreenField& FieldOf(const Definition& def, const SettingField& f) {
  return def.screens[f.code - 60].fields[f.field];
}

std::string Shown(const Definition& def, const CloneImage& image, const SettingField& f) {
  const ScreenField& field = FieldOf(def, f);
  const FieldSource source{image, def.field_table, def.radio_type, f.code};
  return FormatField(source, field.field_kind, f.record, field.width).text;
}

std::string LeftTrimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? "" : std::string(text.substr(first));
}

// One keystroke sequence on the field: the first key pressed on it and the
// keys typed while its editor waits.
struct Press {
  KeyCode first;
  std::deque<KeyCode> typed;
};

class Keyboard {
 public:
  Keyboard(const Definition& def, bool reserve_mode) : def_(def) {
    ui_.console = &console_;
    ui_.reserve_mode = reserve_mode;
  }

  void Run(CloneImage& image, const SettingField& f, const Press& press) {
    const ScreenField& field = FieldOf(def_, f);
    ui_.menu_path = std::to_string(f.code);
    ui_.display.MoveTo(1, 1);
    ui_.notice.clear();
    console_.Script(press.typed);
    EditContext ctx{ui_, image, def_};
    EditField(ctx, field.field_kind, f.record, PadRight(field.width, Shown(def_, image, f)),
              press.first);
    console_.Script({});
    if (why_.empty()) why_ = ui_.notice;
  }

  // The first reason the editor gave for refusing or limiting an entry, as
  // the status line shows it ("TEXT: why"); "" when it gave none.
  const std::string& Why() const { return why_; }

 private:
  const Definition& def_;
  ScriptConsole console_;
  Ui ui_;
  std::string why_;
};

std::deque<KeyCode> Characters(std::string_view text) {
  std::deque<KeyCode> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

// Typing the text on the field: its first character opens the input (or
// picks a list item by its name), Enter confirms.
std::vector<Press> Typing(std::string_view value) {
  if (value.empty()) return {};
  std::deque<KeyCode> typed = Characters(value.substr(1));
  typed.push_back(KeyEnter);
  return {{std::string(1, value[0]), typed}};
}

// Enter opens the field's text for editing; it is cleared and retyped.
std::vector<Press> Retyping(std::string_view value, int width) {
  std::deque<KeyCode> typed{KeyHome};
  for (int i = 0; i < width + 2; ++i) typed.push_back(KeyDel);
  for (const KeyCode& k : Characters(value)) typed.push_back(k);
  typed.push_back(KeyEnter);
  return {{KeyEnter, typed}};
}

// A flag row: the digit of every flag that differs is pressed once.
std::vector<Press> Toggling(std::string_view shown, std::string_view value) {
  if (shown.size() != value.size()) return {};
  std::vector<Press> presses;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == value[i]) continue;
    const char digit = shown[i] == '_' ? value[i] : value[i] == '_' ? shown[i] : '\0';
    if (digit == '\0' || digit == ' ') return {};
    presses.push_back({std::string(1, digit), {}});
  }
  return presses;
}

// A plain decimal number: optional sign, digits, at most one point.
std::optional<double> Number(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.find('.') != text.rfind('.') || text == ".") {
    return std::nullopt;
  }
  double x = 0;
  std::from_chars(text.data(), text.data() + text.size(), x);
  return negative ? -x : x;
}

enum class Match { kNone, kSame, kExact };

// Exact, or the same value: without the blanks a right-aligned field puts
// before it, in other case (a list item), or the same number written with
// other digits (3 for 3.000).
Match Compare(std::string_view now, std::string_view value) {
  if (now == value) return Match::kExact;
  if (value.empty() || value[0] == ' ') return Match::kNone;
  const std::string shown = LeftTrimmed(now);
  if (ToUpper(shown) == ToUpper(value)) return Match::kSame;
  const std::optional<double> a = Number(shown);
  const std::optional<double> b = Number(value);
  return a && b && *a == *b ? Match::kSame : Match::kNone;
}

// "the list is A, B, C" for a list field, else "".
std::string ListHint(const Definition& def, const SettingField& f) {
  const ScreenField& field = FieldOf(def, f);
  const ResolvedField r = ResolveField(def.field_table, f.code, field.field_kind, f.record);
  const FieldKind& kind = KindOf(r.kind);
  const std::string_view items = ChoiceList(r.kind, def.radio_type);
  if (kind.item_width <= 0 || items.empty()) return "";
  std::string hint;
  for (size_t at = 0; at + kind.item_width <= items.size(); at += kind.item_width) {
    const std::string item = Trim(items.substr(at, kind.item_width));
    if (item.empty() || item.find_first_not_of('*') == std::string::npos) continue;
    hint += (hint.empty() ? "" : ", ") + item;
  }
  return hint.empty() ? "" : "; the list is " + hint;
}

struct Attempt {
  CloneImage image;
  Match match = Match::kNone;
  std::string result;  // the value the field then shows
};

constexpr int kMaxSteps = 300;

}  // namespace

std::string ShownText(const Definition& def, const CloneImage& image, const SettingField& field) {
  return TrimRight(Shown(def, image, field));
}

std::string FieldValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                       int index) {
  const SettingField& f = model.fields[index];
  std::string shown = ShownText(def, image, f);
  if (f.partner >= 0 && Trim(shown) == kLinkMark) {
    shown = ShownText(def, image, model.fields[f.partner]);
  }
  return shown;
}

bool ShowsValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                int index, std::string_view raw) {
  const SettingField& f = model.fields[index];
  std::string value = TrimRight(raw);
  if (f.partner >= 0 && Trim(value) == kLinkMark) {
    value = FieldValue(model, def, image, f.partner);
  }
  return Compare(FieldValue(model, def, image, index), value) != Match::kNone;
}

EntryResult EnterValue(const SettingsModel& model, const Definition& def, bool reserve_mode,
                       CloneImage& image, int index, std::string_view raw) {
  const SettingField& f = model.fields[index];
  std::string value = TrimRight(raw);
  const std::string before = FieldValue(model, def, image, index);
  if (f.partner >= 0 && Trim(value) == kLinkMark) {
    value = FieldValue(model, def, image, f.partner);
  }
  if (before == value) return {true, false, ""};

  Keyboard keyboard(def, reserve_mode);
  const ScreenField& field = FieldOf(def, f);
  std::optional<Attempt> best;
  std::string other;  // what the field made of the value, when it took something
  auto consider = [&](Attempt& a, bool typed) {
    a.result = FieldValue(model, def, a.image, index);
    a.match = Compare(a.result, value);
    if (a.match == Match::kNone) {
      if (typed && other.empty() && a.result != before) other = Trim(a.result);
      return false;
    }
    if (!best || a.match > best->match) best = a;
    return a.match == Match::kExact;
  };
  // Edits of one keystroke sequence each.
  for (const std::vector<Press>& presses :
       {Retyping(value, field.width), Typing(value), Toggling(before, value)}) {
    if (presses.empty()) continue;
    Attempt a{image, Match::kNone, {}};
    for (const Press& p : presses) keyboard.Run(a.image, f, p);
    if (consider(a, true)) break;
  }
  // Stepping through the field's list with Space, one item per press.
  if (!best || best->match != Match::kExact) {
    Attempt a{image, Match::kNone, {}};
    for (int step = 0; step < kMaxSteps; ++step) {
      const CloneImage last = a.image;
      keyboard.Run(a.image, f, {KeySpace, {}});
      // Stuck, or round the whole list.
      if (a.image.bytes == last.bytes || a.image.bytes == image.bytes) break;
      Attempt probe = a;
      if (consider(probe, false)) break;
    }
  }
  if (!best) {
    if (!other.empty()) return {false, false, "the field takes it as \"" + other + "\""};
    // The editor's own reason, without the text it repeats and without the
    // keys it points the screen's user to.
    std::string why = keyboard.Why();
    if (const size_t colon = why.find(": "); colon != std::string::npos) why.erase(0, colon + 2);
    why = why.substr(0, std::min(why.find("; "), why.find(" (")));
    if (why.empty()) why = "not a value of this field";
    return {false, false, why + ListHint(def, f)};
  }
  if (best->result == before) return {true, false, ""};
  image = best->image;
  return {true, true, ""};
}

std::string CanonicalValue(const SettingsModel& model, const Definition& def, bool reserve_mode,
                           const CloneImage& image, int index) {
  const std::string value = FieldValue(model, def, image, index);
  const std::string trimmed = LeftTrimmed(value);
  if (trimmed.size() == value.size() || trimmed.empty()) return value;
  // Entering the shorter text must leave the field as it is.
  CloneImage scratch = image;
  const EntryResult r = EnterValue(model, def, reserve_mode, scratch, index, trimmed);
  return r.accepted && !r.changed ? trimmed : value;
}

}  // namespace lmr
