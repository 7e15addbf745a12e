// The two shared ways of entering a field value, typed and chosen from a
// list, and the reading of a typed number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/keys.h"
#include "screen/ui.h"

namespace lmr {

// Says on the status line, until the next key, why the typed text was not
// taken as it stands: "text: why".
void SayWhy(Ui& ui, std::string_view typed, std::string_view why);

// The key that ended a typed input. stored is true only when the input ended
// with KeyEnter and was accepted (not blank, only allowed characters); the
// text then holds the input, otherwise it is left as it was.
struct TypedResult {
  KeyCode key;
  bool stored = false;
};

// The input is the rightmost int_digits + frac_digits (+1 for the point)
// columns of the field at the cursor. keep_stars keeps a start text made only
// of "*" (the codes), which other kinds treat as an empty value. A typed key
// that cannot start the input, or an input with a character outside allowed,
// is refused with its reason.
TypedResult TypedEntry(Ui& ui, int int_digits, int frac_digits, std::string_view allowed,
                       std::string& text, const KeyCode& key, bool keep_stars = false);

// The key that ended a choice, and when it commits a listed item, the code of
// that item (its 0-based position in the list).
struct ChoiceResult {
  KeyCode key;
  bool committed = false;
  int code = -1;
};

// text becomes the chosen item (item_width characters).
ChoiceResult ChoiceEntry(Ui& ui, std::string_view list, int item_width, std::string& text,
                         const KeyCode& key);

// True when key stores the chosen item: Enter, Space, Backspace or a
// character of the item (compared in upper case).
bool CommitKeys(const KeyCode& key, std::string_view item);

// A typed number read as a decimal literal: blanks, tabs and line feeds are
// skipped, then an optional sign, digits and one point; reading stops at the
// first other character. An empty text reads as 0.
double ReadNumber(std::string_view text);

// The integer part of x + 0.5.
int64_t RoundHalfUp(double x);
// The smallest integer not below x.
int64_t RoundUpward(double x);
// Nearest integer, halves to the even neighbour; out-of-range readings are
// held to +-1e9 first.
int64_t RoundEven(double x);

}  // namespace lmr
