/*
 * Runs the two kinds of field input and tells the caller which key ended them and whether a value
 * is to be stored. TypedEntry checks the first key before it opens a line input, and ChoiceEntry
 * turns a picked list item into its code. Neither writes to an image; that is left to the caller.
 */
#include "editor/typed_entry.h"

#include "image/conversions.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

// Keys with a code longer than one byte, and an empty key, never match.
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

TypedResult TypedEntry(Ui& ui, int int_digits, int frac_digits, std::string_view allowed,
                       std::string& text, const KeyCode& key, bool keep_stars) {
  // The point takes a column of its own: 3 and 5 digits make a width of 9.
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
  // Blanks move the cursor to the rightmost columns: a text of 7 characters with a width of 5
  // prints 2.
  if (lead > 0) ui.display.Print(std::string(lead, ' '));

  const KeyCode end = RunLineInput(ui, buffer, width, first);
  const bool blank = buffer.find_first_not_of(' ') == std::string::npos;
  if (!blank) text = buffer;
  return {end, !blank && end == KeyEnter};
}

bool CommitKeys(const KeyCode& key, std::string_view item) {
  const std::string set = KeyEnter + KeySpace + KeyBackspace + ToUpper(item);
  return IsOneOf(ToUpper(key), set);
}

ChoiceResult ChoiceEntry(Ui& ui, std::string_view list, int item_width, std::string& text,
                         const KeyCode& key) {
  text = PadRight(item_width, text);
  ChoiceResult result;
  result.key = ChoiceField(ui, list, text, key, &result.unlisted);
  if (!result.unlisted.empty()) return result;
  if (!CommitKeys(result.key, text)) return result;
  // A text of nothing but stars is an empty value and commits no code, even when the key would.
  if (text.find_first_not_of('*') == std::string::npos) return result;
  // ItemIndex counts from 1 and gives 0 for a text not in the list, so the third item gets code 2.
  const int index = ItemIndex(list, text);
  if (index == 0) return result;
  result.committed = true;
  result.code = index - 1;
  return result;
}

}  // namespace lmr
