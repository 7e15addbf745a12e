// Settings as text: "KEY = VALUE" lines that export writes and import
// applies, and the field-by-field comparison of two images. Text outside
// the program is UTF-8; values inside are code page 437.
//
// Applying lines (the interface other commands build on):
//   const SettingsModel model = BuildSettingsModel(def_as_read);
//   for (const Refusal& r : ImportSettings(model, def, reserve, image, text))
//     report(RefusalText(name, r));
// ImportSettings and ApplySettings are all or nothing: when they return
// refusals the image is exactly as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "settings/settings_model.h"

namespace lmr {

struct SettingLine {
  int line = 0;  // 1-based line of the text
  std::string key;
  std::string value;  // code page 437
};

struct Refusal {
  int line = 0;
  std::string key;
  std::string value;  // code page 437
  std::string reason;
};

// Why key names no field the mode offers; empty when it names one.
std::string KeyRefusal(const SettingsModel& model, bool reserve_mode, const std::string& key);

// (key, value) of every field the mode offers, values as export writes them.
std::vector<std::pair<std::string, std::string>> SettingValues(const SettingsModel& model,
                                                               const Definition& def,
                                                               bool reserve_mode,
                                                               const CloneImage& image);

// The export text: the header comment line, then "KEY = VALUE" per field,
// each value written so that it reads back to the same bytes.
std::string ExportSettings(const SettingsModel& model, const Definition& def, bool reserve_mode,
                           const CloneImage& image, std::string_view header);

// "# lmrconfig settings 1; model NAME (CODE); definition FILE".
std::string SettingsHeader(const Definition& def, std::string_view definition_name);

// Reads "KEY = VALUE" lines (one blank after "=" belongs to the syntax;
// trailing blanks are dropped; lines end in LF, CR LF or a lone CR; "\\"
// and "\xHH" in a value stand for a backslash and the byte HH). Blank lines
// and lines starting with "#" are skipped; a line without "=" is refused.
std::vector<SettingLine> ParseSettings(std::string_view text, std::vector<Refusal>& refused);

// Applies the lines to image, each through its field's row as the edit
// screen stores a typed value, in the order of the fields with the transmit
// sides last ("<-" there follows the receive value). Refused: unknown keys,
// keys given twice, service-screen keys outside reserve mode, values the
// field refuses, and values a later line changed again. On any refusal the
// image is left unchanged. A value the screen holds to its range or rounds
// to its step is stored so too; notes, when given, receives each with the
// screen's note as the reason.
std::vector<Refusal> ApplySettings(const SettingsModel& model, const Definition& def,
                                   bool reserve_mode, CloneImage& image,
                                   const std::vector<SettingLine>& lines,
                                   std::vector<Refusal>* notes = nullptr);

// ParseSettings and ApplySettings in one: every refused line, in line order.
std::vector<Refusal> ImportSettings(const SettingsModel& model, const Definition& def,
                                    bool reserve_mode, CloneImage& image, std::string_view text,
                                    std::vector<Refusal>* notes = nullptr);

// "SOURCE:LINE: KEY: "VALUE" refused: REASON", UTF-8; a note says "stored"
// for "refused".
std::string RefusalText(std::string_view source, const Refusal& refusal,
                        std::string_view verdict = "refused");

struct FieldDifference {
  std::string key;
  std::string a;
  std::string b;
};

struct Comparison {
  std::vector<FieldDifference> fields;
  // Bytes that differ where no field listed reaches: outside every field,
  // or behind a field that shows the same (a tone switched OFF keeps its
  // tone).
  int unshown_bytes = 0;
};

Comparison CompareImages(const SettingsModel& model, const Definition& def, bool reserve_mode,
                         const CloneImage& a, const CloneImage& b);

// Code page 437 text as UTF-8 and back; characters without a code page 437
// form become "?".
std::string ToUtf8(std::string_view cp437);
std::string FromUtf8(std::string_view utf8);

}  // namespace lmr
