// The two shared ways of entering a field value, typed and chosen from a
// list.
#pragma once

#include <string>
#include <string_view>

#include "fields/typed_number.h"
#include "screen/keys.h"
#include "screen/ui.h"

namespace lmr {

// Says on the status line, until the next key, why the typed text was not
// taken as it stands: "text: why".
void SayWhy(Ui& ui, std::string_view typed, std::string_view why);

// The key that ended a typed input. stored is true only when the input ended
// with KeyEnter and is not blank; the text then holds the input, otherwise
// it is left as it was. What the text means is the field row's to say.
struct TypedResult {
  KeyCode key;
  bool stored = false;
};

// The input is the rightmost int_digits + frac_digits (+1 for the point)
// columns of the field at the cursor. keep_stars keeps a start text made only
// of "*" (the codes), which other kinds treat as an empty value. A typed key
// outside allowed cannot start the input and is refused with its reason.
TypedResult TypedEntry(Ui& ui, int int_digits, int frac_digits, std::string_view allowed,
                       std::string& text, const KeyCode& key, bool keep_stars = false);

// The key that ended a choice, and when it commits a listed item, the code of
// that item (its 0-based position in the list). A typed name that is no item
// is kept in unlisted, for the field's row to refuse.
struct ChoiceResult {
  KeyCode key;
  bool committed = false;
  int code = -1;
  std::string unlisted;
};

// text becomes the chosen item (item_width characters).
ChoiceResult ChoiceEntry(Ui& ui, std::string_view list, int item_width, std::string& text,
                         const KeyCode& key);

// True when key stores the chosen item: Enter, Space, Backspace or a
// character of the item (compared in upper case).
bool CommitKeys(const KeyCode& key, std::string_view item);

}  // namespace lmr
