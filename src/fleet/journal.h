// The journal of a fleet job: one CSV line per attempt, flushed to disk when
// the attempt ends, so the job can resume and someone can ask later what was
// put into which radio.
#pragma once

#include <string>
#include <vector>

#include "fleet/manifest.h"

namespace lmr {

struct JournalEntry {
  std::string time{};      // UTC, ISO 8601
  std::string port{};      // the device
  std::string unit{};      // empty when the radio was refused before a unit was taken
  std::string identity{};  // the radio's identity text
  std::string result{};    // "ok" or what failed
  std::string sha256{};    // of the 1024-byte image sent, when one was sent
  std::string backup{};    // the backup file of the radio's memory before the write
};

inline constexpr const char* kResultOk = "ok";

// The default journal of a manifest: its name with the extension .journal.
std::string DefaultJournalPath(const std::string& manifest_path);

// Appends entry (the header first into a new file) and flushes it to disk.
// Returns 0 or the error number.
int AppendJournal(const std::string& path, const JournalEntry& entry);
// Checks that the journal can be appended to, creating it with its header.
int OpenJournal(const std::string& path);

// Reads every entry; a journal that does not exist yet holds none. Returns 0
// or the error number (errors gets a "JOURNAL:LINE: ..." line for a row that
// is not the journal's).
int ReadJournal(const std::string& path, std::vector<JournalEntry>& entries,
                std::vector<std::string>& errors);

enum class UnitProgress { ToDo, Failed, Done };

struct UnitStatus {
  UnitProgress progress = UnitProgress::ToDo;
  const JournalEntry* last = nullptr;  // the ok entry when done, else the last attempt
};

// Where each unit of the manifest stands by the journal.
std::vector<UnitStatus> UnitStatuses(const Manifest& manifest,
                                     const std::vector<JournalEntry>& entries);

// The report of --fleet-status: one line per unit, then the counts.
std::string StatusReport(const Manifest& manifest, const std::vector<JournalEntry>& entries);

}  // namespace lmr
