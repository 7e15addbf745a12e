// Each unit's image: the template with the unit's manifest cells applied.
#pragma once

#include <string>
#include <vector>

#include "definition/definition.h"
#include "fleet/manifest.h"
#include "image/clone_image.h"
#include "settings/settings_model.h"

namespace lmr {

// Applies the unit's cells to image by the rules of --import (all or
// nothing); each refused cell adds one "MANIFEST:LINE: KEY: "VALUE" refused:
// REASON" line. model and def are the definition as read.
void ApplyUnitSettings(const SettingsModel& model, const Definition& def, bool reserve_mode,
                       const std::string& manifest_path, const ManifestUnit& unit,
                       CloneImage& image, std::vector<std::string>& refusals);

}  // namespace lmr
