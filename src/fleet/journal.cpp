#include "fleet/journal.h"

#include <cstdio>
#include <map>

#include "platform/append_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/csv.h"

namespace lmr {

namespace {

const std::vector<std::string> kColumns = {"time",   "port",   "unit",  "identity",
                                           "result", "sha256", "backup"};

std::string HeaderLine() {
  return CsvLine(kColumns);
}

}  // namespace

std::string DefaultJournalPath(const std::string& manifest_path) {
  size_t slash = manifest_path.rfind('/');
  size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = manifest_path.rfind('.');
  bool has_extension = dot != std::string::npos && dot > name;
  return (has_extension ? manifest_path.substr(0, dot) : manifest_path) + ".journal";
}

int AppendJournal(const std::string& path, const JournalEntry& e) {
  return AppendDurably(path,
                       CsvLine({e.time, e.port, e.unit, e.identity, e.result, e.sha256, e.backup}),
                       HeaderLine());
}

int OpenJournal(const std::string& path) {
  return AppendDurably(path, "", HeaderLine());
}

int ReadJournal(const std::string& path, std::vector<JournalEntry>& entries,
                std::vector<std::string>& errors) {
  entries.clear();
  if (!FileExists(path)) return kErrNone;
  std::string text;
  if (int err = ReadWholeFile(path, text); err != kErrNone) {
    errors.push_back(path + ": cannot read the journal (error " + std::to_string(err) + ")");
    return err;
  }
  std::vector<CsvRecord> rows = ParseCsv(text, false);
  // Columns are found by the header, so a journal edited in a spreadsheet
  // (columns moved, one added) still reads.
  std::map<std::string, size_t> column;
  if (!rows.empty()) {
    for (size_t i = 0; i < rows[0].fields.size(); ++i) column.emplace(rows[0].fields[i], i);
  }
  if (rows.empty() || !column.count("unit") || !column.count("result")) {
    errors.push_back(path + ":1: not a journal (its header names no unit and result columns)");
    return kErrCloneFileInvalid;
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    auto cell = [&](const char* name) {
      auto at = column.find(name);
      return at != column.end() && at->second < rows[r].fields.size() ? rows[r].fields[at->second]
                                                                      : std::string();
    };
    entries.push_back({cell("time"), cell("port"), cell("unit"), cell("identity"), cell("result"),
                       cell("sha256"), cell("backup")});
  }
  return kErrNone;
}

std::vector<UnitStatus> UnitStatuses(const Manifest& manifest,
                                     const std::vector<JournalEntry>& entries) {
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < manifest.units.size(); ++i) index.emplace(manifest.units[i].name, i);
  std::vector<UnitStatus> statuses(manifest.units.size());
  for (const JournalEntry& entry : entries) {
    auto at = index.find(entry.unit);
    if (at == index.end()) continue;
    UnitStatus& status = statuses[at->second];
    if (status.progress == UnitProgress::Done) continue;
    status.last = &entry;
    status.progress = entry.result == kResultOk ? UnitProgress::Done : UnitProgress::Failed;
  }
  return statuses;
}

std::string StatusReport(const Manifest& manifest, const std::vector<JournalEntry>& entries) {
  std::vector<UnitStatus> statuses = UnitStatuses(manifest, entries);
  size_t width = 4;
  for (const ManifestUnit& unit : manifest.units) width = std::max(width, unit.name.size());
  std::string report;
  int counts[3] = {0, 0, 0};
  for (size_t i = 0; i < statuses.size(); ++i) {
    const UnitStatus& status = statuses[i];
    ++counts[static_cast<int>(status.progress)];
    static const char* const kWords[] = {"to do", "failed", "done"};
    char head[256];
    std::snprintf(head, sizeof head, "%-*s  %-6s", static_cast<int>(width),
                  manifest.units[i].name.c_str(), kWords[static_cast<int>(status.progress)]);
    std::string line = head;
    if (status.last != nullptr) {
      line += "  " + status.last->time + "  " + status.last->port;
      if (!status.last->identity.empty()) line += "  " + status.last->identity;
      if (status.progress == UnitProgress::Failed) line += "  " + status.last->result;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    report += line + "\n";
  }
  report += std::to_string(counts[2]) + " of " + std::to_string(statuses.size()) + " done, " +
            std::to_string(counts[1]) + " failed, " + std::to_string(counts[0]) + " to do\n";
  return report;
}

}  // namespace lmr
