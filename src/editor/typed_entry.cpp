#include "editor/typed_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "image/conversions.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

constexpr double kReadingLimit = 1e9;

double Held(double x) {
  if (std::isnan(x)) return 0;
  return std::clamp(x, -kReadingLimit, kReadingLimit);
}

bool IsOneOf(const KeyCode& key, std::string_view set) {
  return key.size() == 1 && set.find(key[0]) != std::string_view::npos;
}

// Repeats the line input until it ends with Esc or Enter; Tab is dropped and
// the input goes on where it was.
KeyCode RunLineInput(Ui& ui, std::string& buffer, int width, KeyCode key) {
  int cursor = 1;
  int scroll = 1;
  for (;;) {
    key = LineInput(ui, buffer, width, width, cursor, scroll, key, PrintableChars());
    if (key == KeyEsc || key == KeyEnter) return key;
    key.clear();
  }
}

constexpr std::string_view kSeeHelp = "not for this field (F1 shows its keys)";

bool IsTypedCharacter(const KeyCode& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 0x20 && key[0] != 0x7F;
}

}  // namespace

void SayWhy(Ui& ui, std::string_view typed, std::string_view why) {
  ui.notice = Trim(typed) + ": " + std::string(why);
}

double ReadNumber(std::string_view text) {
  std::string literal;
  bool sign_allowed = true;
  bool point_seen = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (sign_allowed && (c == '+' || c == '-')) {
      if (c == '-') literal += c;
    } else if (c >= '0' && c <= '9') {
      literal += c;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
      literal += c;
    } else {
      break;
    }
    sign_allowed = false;
  }
  std::string_view digits = literal;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.find_first_of("0123456789") == std::string_view::npos) return 0;
  double value = 0;
  std::string number(digits);
  if (number.front() == '.') number.insert(0, "0");
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

int64_t RoundHalfUp(double x) {
  return static_cast<int64_t>(std::trunc(Held(x) + 0.5));
}
int64_t RoundUpward(double x) {
  return static_cast<int64_t>(std::ceil(Held(x)));
}
int64_t RoundEven(double x) {
  return RoundHalfEven(Held(x));
}

TypedResult TypedEntry(Ui& ui, int int_digits, int frac_digits, std::string_view allowed,
                       std::string& text, const KeyCode& key, bool keep_stars) {
  const int width = int_digits + frac_digits + (frac_digits > 0 ? 1 : 0);
  const std::string stars(width, '*');
  const std::string start_set = ReplaceAll(allowed, stars, "");
  const std::string upper_key = ToUpper(key);
  if (key != KeyEnter && !IsOneOf(upper_key, start_set)) {
    if (IsTypedCharacter(key) && key != KeySpace) SayWhy(ui, key, kSeeHelp);
    return {key, false};
  }

  KeyCode first = key;
  std::string buffer;
  if (key == KeyEnter) {
    first.clear();
    buffer = PadLeft(width, text);
    if (buffer == stars && !keep_stars) buffer.clear();
  }
  const int lead = static_cast<int>(text.size()) - width;
  if (lead > 0) ui.display.Print(std::string(lead, ' '));

  const KeyCode end = RunLineInput(ui, buffer, width, first);
  const std::string upper = ToUpper(buffer);
  const bool blank = upper.find_first_not_of(' ') == std::string::npos;
  const bool accepted = !blank && AllCharsIn(ReplaceAll(upper, " ", ""), ToUpper(allowed));
  if (accepted) text = buffer;
  if (!accepted && !blank && end == KeyEnter) SayWhy(ui, buffer, kSeeHelp);
  return {end, accepted && end == KeyEnter};
}

bool CommitKeys(const KeyCode& key, std::string_view item) {
  const std::string set = KeyEnter + KeySpace + KeyBackspace + ToUpper(item);
  return IsOneOf(ToUpper(key), set);
}

ChoiceResult ChoiceEntry(Ui& ui, std::string_view list, int item_width, std::string& text,
                         const KeyCode& key) {
  text = PadRight(item_width, text);
  ChoiceResult result;
  result.key = ChoiceField(ui, list, text, key);
  if (!CommitKeys(result.key, text)) return result;
  if (text.find_first_not_of('*') == std::string::npos) return result;
  const int index = ItemIndex(list, text);
  if (index == 0) return result;
  result.committed = true;
  result.code = index - 1;
  return result;
}

}  // namespace lmr
