/*
 * Turns a CSV manifest into units with their settings and gathers the faults as text lines.
 * ReadManifest first goes through the header, which fixes the unit column, the keys and the
 * refused columns, then uses these by column index for each row. OrderByLine reads the line number
 * back out of the finished messages, so it relies on the "path:line:" form that fault writes.
 */
#include "fleet/manifest.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "platform/csv.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/settings_text.h"

namespace lmr {

namespace {

std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

// Text of the file as a terminal may show it: control characters become
// glyphs.
std::string Shown(const std::string& text) {
  return ToUtf8(FromUtf8(text));
}

int LineOf(const std::string& path, const std::string& line) {
  int number = 0;
  if (line.compare(0, path.size() + 1, path + ":") == 0) {
    const char* at = line.data() + path.size() + 1;
    std::from_chars(at, line.data() + line.size(), number);
  }
  return number;
}

}  // namespace

void OrderByLine(const std::string& path, std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [&path](const std::string& a, const std::string& b) {
    return LineOf(path, a) < LineOf(path, b);
  });
}

int ReadManifest(const std::string& path, Manifest& manifest, std::vector<std::string>& errors,
                 const ManifestKeyCheck& check) {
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
  // The caller's errors may already hold lines; only those added from here on decide the result.
  size_t before = errors.size();
  if (rows.empty()) {
    fault(1, "no header line (a \"unit\" column and settings keys)");
    return 2;
  }
  const CsvRecord& header = rows.front();
  int unit_column = -1;
  std::map<std::string, int> seen_keys;
  std::vector<bool> refused(header.fields.size(), false);  // columns whose cells are left out
  for (size_t i = 0; i < header.fields.size(); ++i) {
    std::string key = std::string(TrimBlanks(header.fields[i]));
    const std::string column = "column " + std::to_string(i + 1);
    if (Lower(key) == "unit") {
      if (unit_column >= 0) fault(header.line, "a second \"unit\" column");
      unit_column = static_cast<int>(i);
      // An empty key holds the unit column's place, and refused keys are pushed below as well, so
      // that keys[i] stays the key of column i when the rows are read.
      manifest.keys.emplace_back();
      continue;
    }
    std::string why;
    // The order matters: blank headers are caught before the duplicate test, so two of them are
    // not called one key twice, and check is asked only about the first column of a key.
    if (key.empty()) {
      why = column + " has no settings key";
    } else if (!seen_keys.emplace(key, static_cast<int>(i)).second) {
      why = Shown(key) + ": the key names two columns";
    } else if (check && !(why = check(key)).empty()) {
      why = column + " (" + Shown(key) + "): " + why;
    }
    if (!why.empty()) {
      fault(header.line, why);
      refused[i] = true;
    }
    manifest.keys.push_back(key);
  }
  if (unit_column < 0) fault(header.line, "no \"unit\" column");
  std::map<std::string, int> unit_lines;
  // Without a unit column no row is read, as each would only add a fault about its missing name.
  for (size_t r = 1; r < rows.size() && unit_column >= 0; ++r) {
    const CsvRecord& row = rows[r];
    // A shorter row is accepted, its missing cells counting as empty; if the unit cell is among
    // them, the name is empty and the row is refused below.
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
    // emplace keeps the first row's line, so a third row of the same name also points to the
    // first.
    auto [at, added] = unit_lines.emplace(unit.name, row.line);
    if (!added) {
      fault(row.line,
            "unit " + Shown(unit.name) + " is already on line " + std::to_string(at->second));
      continue;
    }
    for (size_t i = 0; i < row.fields.size(); ++i) {
      if (static_cast<int>(i) == unit_column || refused[i] || row.fields[i].empty()) continue;
      unit.settings.emplace_back(manifest.keys[i], row.fields[i]);
    }
    manifest.units.push_back(std::move(unit));
  }
  // Said only when nothing else was wrong; otherwise the faults above already explain why no unit
  // is left.
  if (errors.size() == before && manifest.units.empty()) fault(header.line, "no units");
  return errors.size() == before ? 0 : 2;
}

}  // namespace lmr
