// A field's value as text, and entering a text into a field through the
// field's row (fields/parse.h), as the edit screen stores what is typed.
#pragma once

#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "settings/settings_model.h"

namespace lmr {

// The text the field shows, trailing blanks removed.
std::string ShownText(const Definition& def, const CloneImage& image, const SettingField& field);

// The value of model.fields[index]: the shown text, trailing blanks removed.
// A transmit side that follows its receive side is the link mark "<-".
std::string FieldValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                       int index);

// Whether FieldValue gives value (trailing blanks aside), so that entering
// it changes nothing; the value it gives is appended to shows either way.
bool ShowsAlready(const SettingsModel& model, const Definition& def, const CloneImage& image,
                  int index, std::string_view value, std::string& shows);

// The value with a link mark replaced by the value it stands for (the
// receive side's), for layouts that have no link mark.
std::string LinkedValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                        int index);

// Whether the field shows value: exactly, or the same value spelt another
// way (without the blanks a right-aligned field puts before it, a list item
// in other case, 3 for 3.000, the receive value for a link mark).
bool ShowsValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                int index, std::string_view value);

struct EntryResult {
  bool accepted = false;
  bool changed = false;  // the field shows another value than before
  // Refused: why. Accepted: what the value was held to or rounded to, as
  // the screen says it ("the highest is 24"), or "".
  std::string reason;
  std::string shows;  // the value the field shows afterwards
};

// Enters value into model.fields[index] through the field's row, as the
// edit screen stores it typed or chosen. A value the field shows already
// changes nothing. A value the screen holds to a limit or rounds to its step
// is stored the same way, with the screen's note. On refusal the image is
// unchanged.
EntryResult EnterValue(const SettingsModel& model, const Definition& def, CloneImage& image,
                       int index, std::string_view value);
// The same for the value FieldValue gives before (made already).
EntryResult EnterValue(const SettingsModel& model, const Definition& def, CloneImage& image,
                       int index, std::string_view value, std::string before);

// The value as export writes it: leading blanks dropped where entering the
// shorter text gives the same bytes (right-aligned numbers), kept where
// they belong to the value (a name typed with leading blanks).
std::string CanonicalValue(const SettingsModel& model, const Definition& def,
                           const CloneImage& image, int index);
// The same for the value FieldValue gives.
std::string CanonicalValue(const SettingsModel& model, const Definition& def,
                           const CloneImage& image, int index, std::string value);

}  // namespace lmr
