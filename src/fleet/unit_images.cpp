/*
 * Turns one manifest unit's cells into setting lines, applies them to the unit's image and appends
 * a text line for each refusal.
 */
#include "fleet/unit_images.h"

#include "settings/settings_text.h"

namespace lmr {

void ApplyUnitSettings(const SettingsModel& model, const Definition& def, bool reserve_mode,
                       const std::string& manifest_path, const ManifestUnit& unit,
                       CloneImage& image, std::vector<std::string>& refusals) {
  std::vector<SettingLine> lines;
  // All cells share the unit's line number, the LINE a refusal shows.
  for (const auto& [key, value] : unit.settings) lines.push_back({unit.line, key, FromUtf8(value)});
  for (const Refusal& refusal : ApplySettings(model, def, reserve_mode, image, lines)) {
    refusals.push_back(RefusalText(manifest_path, refusal));
  }
}

}  // namespace lmr
