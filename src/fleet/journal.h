// The CSV journal of a fleet job, for scripts and spreadsheets: one line per
// attempt that ended, written from the ledger as each ends (--journal=FILE),
// and the same lines for --fleet-status --csv. The journal of an older job
// (one CSV line per attempt, before the ledger) is read once into its new
// ledger.
#pragma once

#include <string>
#include <vector>

#include "fleet/ledger.h"

namespace lmr {

// The journal a manifest's job kept before it had a ledger: its name with
// the extension .journal.
std::string DefaultJournalPath(const std::string& manifest_path);

// time,port,unit,type,name,result,sha256,backup
std::string JournalHeader();
// One attempt: its end time (its start while under way), the port, the unit,
// the identity's type letter and name, "ok" or what ended it, the SHA-256 of
// the image to be sent and the backup file. A cell that a spreadsheet would
// take for a formula (= + - @ first) gets a "'" before it.
std::string JournalLine(const Attempt& attempt);

// Appends the attempt (the header first into a new file), flushed to disk;
// the journal is opened by its exact name, never through a link. Returns 0
// or the error number.
int AppendJournal(const std::string& path, const Attempt& attempt);

// Reads an old journal into attempts (oldest first). Columns are found by
// the header; the identity is split into its type letter and name. A line
// cut off by a crash (no line end, or an open quote) is left out with one
// "JOURNAL:LINE: ..." line in errors. Returns 0, 53 when there is none, or
// the error number (a journal that is no regular file or cannot be read is
// an error, not an empty journal).
int ReadOldJournal(const std::string& path, std::vector<Attempt>& attempts,
                   std::vector<std::string>& errors);

// The report of --fleet-status: one line per unit, the radios that may hold
// part of an image, then the counts. Names are shown with their control
// characters escaped.
std::string StatusReport(const std::vector<LedgerUnit>& units, const std::vector<Attempt>& attempts,
                         const std::string& bench, int64_t now_ms);

// "DEVICE: N NAME: writing cancelled during the send ..." for each radio
// that may hold part of an image.
std::vector<std::string> PartlyWrittenLines(const std::vector<Attempt>& attempts,
                                            const std::string& bench, int64_t now_ms);

}  // namespace lmr
