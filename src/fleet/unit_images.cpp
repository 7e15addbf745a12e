#include "fleet/unit_images.h"

namespace lmr {

void ApplyUnitSettings(const Definition&, bool, const std::string& manifest_path,
                       const ManifestUnit& unit, CloneImage&, std::vector<std::string>& refusals) {
  for (const auto& [key, value] : unit.settings) {
    refusals.push_back(manifest_path + ":" + std::to_string(unit.line) + ": " + key + ": \"" +
                       value + "\" refused: unknown key");
  }
}

}  // namespace lmr
