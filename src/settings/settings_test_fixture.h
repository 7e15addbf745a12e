// Shared test set-up: the settings model of the bundled definition as read
// and clone files loaded from the source tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "definition/bundled_definition_fixture.h"
#include "files/clone_file.h"
#include "platform/files.h"
#include "settings/settings_model.h"

namespace lmr {

inline const SettingsModel& BundledModel() {
  static const SettingsModel model = BuildSettingsModel(BundledDefinition());
  return model;
}

// A clone file of the source tree ("data/lmrconfig.INI", "examples/...").
inline CloneImage SourceImage(const std::string& name) {
  const Definition& def = BundledDefinition();
  CloneImage image;
  EXPECT_EQ(LoadCloneFile(image, std::string(LMR_SOURCE_DIR) + "/" + name, def.model_code,
                          def.model_version, def.radio_type),
            0)
      << name;
  NormalizeImage(image, def.model_code);
  return image;
}

inline const char* const kSourceImages[] = {"data/lmrconfig.INI", "examples/fleet-dispatch.cln",
                                            "examples/site-b-uhf.cln"};

}  // namespace lmr
