// The manifest of a fleet job: a CSV file whose column "unit" names each
// radio and whose other columns are settings keys, one value per unit.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lmr {

struct ManifestUnit {
  std::string name;
  int line = 0;  // its row in the manifest
  // Key and value of each non-empty cell; an empty cell keeps the template's.
  std::vector<std::pair<std::string, std::string>> settings;
};

struct Manifest {
  std::string path;
  std::vector<std::string> keys;  // the columns other than "unit", in order
  std::vector<ManifestUnit> units;
};

// Reads and checks the manifest's shape (the header, one unique unit per
// row, no more cells than columns). Every fault is one "MANIFEST:LINE: ..."
// line in errors; the result is 0, or 2 when there are faults.
int ReadManifest(const std::string& path, Manifest& manifest, std::vector<std::string>& errors);

}  // namespace lmr
