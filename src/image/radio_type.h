// The radio-type groups that select lists and features. Radio types are the
// letters N, F, J, L, their lower-case forms, '@' and '`'; tests are
// case-sensitive.
#pragma once

namespace lmr {

bool IsGroupF(char radio_type);       // F, @
bool IsGroupSmallF(char radio_type);  // f, `
bool IsGroupFf(char radio_type);      // F, f, @, `
bool IsGroupJj(char radio_type);      // J, j, @, `

// DCS codes are available on the J-j group.
inline bool AllowsDcs(char radio_type) {
  return IsGroupJj(radio_type);
}

}  // namespace lmr
