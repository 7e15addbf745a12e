// What the keys do on an edit screen: the help box behind F1 and the one-line
// hint, for the rule of the field under the cursor and for the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fields/field_kinds.h"

namespace lmr {

// The lines of the help box: the keys of a field of this kind and, when
// given, the values it takes (FieldFacts: range or length, step, list
// size), then the keys of the screen.
std::vector<std::string> FieldHelp(const FieldKind& kind, std::string_view values = "");
// The key hint for a field of this kind, at most width characters.
std::string FieldHint(const FieldKind& kind, int width);
// Whether the field takes "?" as a typed character (else "?" asks for help).
bool TakesQuestionMark(const FieldKind& kind, char radio_type);

}  // namespace lmr
