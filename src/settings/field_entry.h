// Reading a field's value as text and entering a text into a field the way
// the user would at the edit screen: the real field editor runs on a
// keyboard script without a terminal.
#pragma once

#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "settings/settings_model.h"

namespace lmr {

// The text the field shows, trailing blanks removed.
std::string ShownText(const Definition& def, const CloneImage& image, const SettingField& field);

// The value of model.fields[index]: the shown text, a link mark replaced by
// the value it stands for (the partner's), so a value never depends on
// another field.
std::string FieldValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                       int index);

// Whether the field shows value: exactly, or after the blanks a
// right-aligned field puts before a value given without them.
bool ShowsValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                int index, std::string_view value);

struct EntryResult {
  bool accepted = false;
  bool changed = false;  // the field shows another value than before
  std::string reason;    // why it was refused
};

// Enters value into model.fields[index] as typing it and pressing Enter,
// choosing it in the field's list or setting the field's flag row would.
// Accepted when the field then shows exactly value (or, for a value given
// without leading blanks, value after the blanks a right-aligned field adds).
// A value the field shows already changes nothing. On refusal the image is
// unchanged. reserve_mode lets the editor change the service screen.
EntryResult EnterValue(const SettingsModel& model, const Definition& def, bool reserve_mode,
                       CloneImage& image, int index, std::string_view value);

// The value as export writes it: leading blanks dropped where entering the
// shorter text gives the same field (right-aligned numbers), kept where
// they belong to the value (a name typed with leading blanks).
std::string CanonicalValue(const SettingsModel& model, const Definition& def, bool reserve_mode,
                           const CloneImage& image, int index);

}  // namespace lmr
