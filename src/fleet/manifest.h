// The manifest of a fleet job: a CSV file whose column "unit" names each
// radio and whose other columns are settings keys, one value per unit.
#pragma once

#include <functional>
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

// Why a column's key is not a setting the job may set; empty when it is one.
using ManifestKeyCheck = std::function<std::string(const std::string& key)>;

// Reads and checks the manifest's shape (the header, one unique unit per
// row, no more cells than columns) and, with check, its keys. Every fault is
// one "MANIFEST:LINE: ..." line in errors, all at once and each once: the
// header's column by column (a refused key there, its cells then left out of
// the units), then the rows' line by line. A row with a fault is left out of
// units; the others stay, so that their values can be checked as well. The
// result is 0, or 2 when there are faults.
int ReadManifest(const std::string& path, Manifest& manifest, std::vector<std::string>& errors,
                 const ManifestKeyCheck& check = {});

// Orders "MANIFEST:LINE: ..." lines by their line, keeping the order of
// those on one line (a header's columns).
void OrderByLine(const std::string& path, std::vector<std::string>& lines);

}  // namespace lmr
