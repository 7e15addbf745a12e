#include "fleet/manifest.h"

#include <map>

#include "platform/csv.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace lmr {

namespace {

std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

}  // namespace

int ReadManifest(const std::string& path, Manifest& manifest, std::vector<std::string>& errors) {
  manifest = Manifest{};
  manifest.path = path;
  auto fault = [&](int line, const std::string& what) {
    errors.push_back(path + ":" + std::to_string(line) + ": " + what);
  };
  std::string text;
  if (int err = ReadWholeFile(path, text); err != kErrNone) {
    errors.push_back(
        path + ": cannot read the manifest (" +
        (err == kErrFileNotFound ? std::string("no such file") : "error " + std::to_string(err)) +
        ")");
    return 2;
  }
  std::vector<CsvRecord> rows = ParseCsv(StripBom(text), false);
  size_t before = errors.size();
  if (rows.empty()) {
    fault(1, "no header line (a \"unit\" column and settings keys)");
    return 2;
  }
  const CsvRecord& header = rows.front();
  int unit_column = -1;
  std::map<std::string, int> seen_keys;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    std::string key = std::string(TrimBlanks(header.fields[i]));
    if (Lower(key) == "unit") {
      if (unit_column >= 0) fault(header.line, "a second \"unit\" column");
      unit_column = static_cast<int>(i);
      manifest.keys.emplace_back();
      continue;
    }
    if (key.empty()) {
      fault(header.line, "column " + std::to_string(i + 1) + " has no settings key");
    } else if (!seen_keys.emplace(key, static_cast<int>(i)).second) {
      fault(header.line, key + ": the key names two columns");
    }
    manifest.keys.push_back(key);
  }
  if (unit_column < 0) fault(header.line, "no \"unit\" column");
  std::map<std::string, int> unit_lines;
  for (size_t r = 1; r < rows.size() && unit_column >= 0; ++r) {
    const CsvRecord& row = rows[r];
    if (row.fields.size() > header.fields.size()) {
      fault(row.line, std::to_string(row.fields.size()) + " cells, but the header has " +
                          std::to_string(header.fields.size()) + " columns");
      continue;
    }
    ManifestUnit unit;
    unit.line = row.line;
    unit.name = static_cast<size_t>(unit_column) < row.fields.size()
                    ? std::string(TrimBlanks(row.fields[static_cast<size_t>(unit_column)]))
                    : "";
    if (unit.name.empty()) {
      fault(row.line, "the unit has no name");
      continue;
    }
    auto [at, added] = unit_lines.emplace(unit.name, row.line);
    if (!added) {
      fault(row.line, "unit " + unit.name + " is already on line " + std::to_string(at->second));
      continue;
    }
    for (size_t i = 0; i < row.fields.size(); ++i) {
      if (static_cast<int>(i) == unit_column || row.fields[i].empty()) continue;
      unit.settings.emplace_back(manifest.keys[i], row.fields[i]);
    }
    manifest.units.push_back(std::move(unit));
  }
  if (errors.size() == before && manifest.units.empty()) fault(header.line, "no units");
  return errors.size() == before ? 0 : 2;
}

}  // namespace lmr
