// Entering a value into a field as text: the one parse behind the edit
// screen, the settings import and the channel CSV. A value is given as the
// field shows it ("151.62500", "67.0", "023N", "OFF", a list item, a flag
// row such as "1_3_5_7", "<-" on a transmit side); the screen's typed text
// and chosen items are such texts too.
#pragma once

#include <string>
#include <string_view>

#include "fields/format.h"

namespace lmr {

struct Verdict {
  bool accepted = false;
  // Accepted: the image with the value stored (only the field's bits, and
  // a linked transmit side that follows its receive side, changed).
  CloneImage image;
  // Refused: why, in words ("not a CTCSS tone; the nearest are 67.0 and
  // 69.3"). Accepted: what the value was held to ("the highest is 2.55"),
  // or "" when stored as given.
  std::string reason;
};

// Parses text into field kind (as the screen's field names it) of record.
// A blocked field, a kind without a rule and a text the rule does not take
// are refused; the source image is never changed.
Verdict ParseField(const FieldSource& source, int kind, int record, std::string_view text);

// The same for a field already resolved (its kind the grid cell's).
Verdict ParseResolved(const FieldSource& source, const ResolvedField& field, int record,
                      std::string_view text);

// The facts F1 gives about a field: its range or length, step and list
// size ("0 to 8", "up to 8 characters", "one of 51 tones"); "" for none.
std::string FieldFacts(const FieldSource& source, int kind, int record);

}  // namespace lmr
