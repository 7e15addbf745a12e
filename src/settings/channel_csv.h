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

// One row per channel in use (its receive frequency is not inhibited); Skip
// is "S" for a channel left out of the scan.
// Channels whose tones fit none of the layout's Tone modes are written with
// Tone "Cross" and named in warnings.
std::string ExportChannelCsv(const SettingsModel& model, const Definition& def, bool reserve_mode,
                             const CloneImage& image, std::vector<std::string>& warnings);

struct CsvImport {
  bool reserve_mode = false;
  bool truncate_names = false;  // cut a name longer than the field, with a warning
};

// Enters every row into its channel (columns found by the header; missing
// columns keep the channel's values; Mode, TStep and Comment are not read;
// rows of empty cells are skipped). Skip "S" is scan off, empty scan on.
// Power takes the radio's levels by name, or watts ("5.0W") by rank: the
// highest watt value in the file is the top level, the next the one below.
// A name longer than the field is refused, or cut with truncate_names.
// All or nothing: false, the image unchanged, with one line
// "SOURCE:LINE: location N: reason" per refused row or value; warnings get
// one line per name cut and per value held to its range or rounded to its
// step, as the screen holds it.
bool ImportChannelCsv(const SettingsModel& model, const Definition& def, const CsvImport& how,
                      CloneImage& image, std::string_view text, std::string_view source,
                      std::vector<std::string>& refused,
                      std::vector<std::string>* warnings = nullptr);

}  // namespace lmr
