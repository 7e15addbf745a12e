// The channel screen as CSV in the common radio-programmer layout:
// Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,
// DtcsPolarity,Mode,TStep,Skip,Power,Comment. The channel screen is the
// first screen with a receive frequency field; which fields hold the
// frequencies, tones, name and power comes from their kinds' roles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "settings/settings_model.h"

namespace lmr {

// One row per channel in use (its receive frequency is not inhibited).
// Channels whose tones fit none of the layout's Tone modes are written with
// Tone "Cross" and named in warnings.
std::string ExportChannelCsv(const SettingsModel& model, const Definition& def, bool reserve_mode,
                             const CloneImage& image, std::vector<std::string>& warnings);

// Enters every row into its channel (columns found by the header; missing
// columns keep the channel's values; Mode, TStep, Skip and Comment are not
// read; rows of empty cells are skipped). All or nothing: false, the image unchanged, with one line
// "SOURCE:LINE: location N: reason" per refused row or value.
bool ImportChannelCsv(const SettingsModel& model, const Definition& def, bool reserve_mode,
                      CloneImage& image, std::string_view text, std::string_view source,
                      std::vector<std::string>& refused);

}  // namespace lmr
