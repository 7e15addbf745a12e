// Test set-up for every layer: the bundled definition, read once per test
// program as the settings commands take it, or adjusted as start-up does,
// and the text of the bundled data files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "definition/definition.h"

namespace lmr {

// The text of data/NAME of the source tree.
inline std::string BundledDataText(const std::string& name) {
  std::ifstream in(std::string(LMR_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// As read, before the adjustments.
inline const Definition& BundledDefinition() {
  static const Definition def =
      ParseDefinition(BundledDataText("lmrconfig.OVL"), "lmrconfig.OVL", true);
  return def;
}

// Adjusted as start-up does for the mode and the serial port.
inline Definition AdjustedBundledDefinition(bool reserve_mode = false, int com_port = 1) {
  Definition def = BundledDefinition();
  ApplyAdjustments(def, reserve_mode, com_port);
  return def;
}

}  // namespace lmr
