/*
 * Turns ledger attempts into CSV journal lines and a plain-text status report, and turns an older
 * job's CSV journal back into attempts. On the way out, JournalLine fills the cells in the order
 * of kColumns and AppendJournal writes them to disk. On the way in, ReadOldJournal cuts the text
 * into complete lines, finds the cells by header name and lets TakeResult derive outcome and phase
 * from the result text. The report keeps no state of its own: it is worked out from the units and
 * attempts passed in, through the ledger's UnitStandings and PartlyWritten.
 */
#include "fleet/journal.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/append_file.h"
#include "platform/csv.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/shown_text.h"

namespace lmr {

namespace {

// JournalLine lists its cells in this same order, so a column added or moved here must be added or
// moved there too.
const std::vector<std::string> kColumns = {"time", "port",   "unit",   "type",
                                           "name", "result", "sha256", "backup"};

// A failure without text falls back to the bare outcome word, so an ended attempt still says how
// it ended.
std::string ResultText(const Attempt& a) {
  switch (a.outcome) {
    case Outcome::Ok:
      return "ok";
    case Outcome::None:
      return std::string("under way: ") + PhaseActivity(a.phase);
    default:
      return a.failure.empty() ? OutcomeWord(a.outcome) : a.failure;
  }
}

// What an old journal's result says of the attempt.
void TakeResult(const std::string& result, Attempt& a) {
  // The whole text is kept as the failure, so ResultText later gives back the same words. An empty
  // result counts as Failed.
  a.failure = result == "ok" ? "" : result;
  if (result == "ok") {
    a.outcome = Outcome::Ok;
    a.phase = RadioPhase::Verify;
    return;
  }
  // The refusal is tested first and only at the start, while "cancelled" may stand anywhere:
  // "backup cancelled; nothing was sent" becomes Cancelled, and what matches neither is Failed.
  a.outcome = result.rfind("refused", 0) == 0                 ? Outcome::Refused
              : result.find("cancelled") != std::string::npos ? Outcome::Cancelled
                                                              : Outcome::Failed;
  static const std::pair<const char*, RadioPhase> kSteps[] = {{"identify", RadioPhase::Identify},
                                                              {"backup", RadioPhase::Backup},
                                                              {"writing", RadioPhase::Write},
                                                              {"verify", RadioPhase::Verify}};
  // The first word tells how far the attempt got. "writing failed: time-out after block 19" gives
  // Write, which makes PartlyWritten list the radio; a text with no known first word stays at
  // Identify and is not listed.
  a.phase = RadioPhase::Identify;
  for (const auto& [word, phase] : kSteps) {
    if (result.rfind(word, 0) == 0) a.phase = phase;
  }
}

// The lines of text with their numbers; the last one only when it ended.
std::vector<std::pair<int, std::string>> CompleteLines(const std::string& text, bool& torn) {
  std::vector<std::pair<int, std::string>> lines;
  size_t at = 0;
  int number = 0;
  torn = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    ++number;
    if (end == std::string::npos) {
      torn = true;
      break;
    }
    std::string line = text.substr(at, end - at);
    // CsvLine ends lines with CR LF; without this the last cell of each line would keep the CR and
    // an "ok" there would not match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.emplace_back(number, std::move(line));
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::string DefaultJournalPath(const std::string& manifest_path) {
  return BesideManifest(manifest_path, ".journal");
}

std::string JournalHeader() {
  return CsvLine(kColumns);
}

std::string JournalLine(const Attempt& a) {
  std::vector<std::string> cells = {a.ended.empty() ? a.started : a.ended,
                                    a.port,
                                    a.unit,
                                    a.radio_type == 0 ? "" : std::string(1, a.radio_type),
                                    a.radio_name,
                                    ResultText(a),
                                    a.phase >= RadioPhase::Write ? a.image_sha256 : "",
                                    a.backup_file};
  // Done before CsvLine adds its quotes, so the "'" lands inside the cell and not before an
  // opening quote.
  for (std::string& cell : cells) cell = FormulaSafe(cell);
  return CsvLine(cells);
}

int AppendJournal(const std::string& path, const Attempt& attempt) {
  bool exists = false;
  // Only the error matters here: a journal that does not exist yet is none, and AppendDurably gets
  // the header for that case.
  if (int err = PlainFileState(path, exists); err != kErrNone) return err;
  return AppendDurably(path, JournalLine(attempt), JournalHeader());
}

int ReadOldJournal(const std::string& path, std::vector<Attempt>& attempts,
                   std::vector<std::string>& errors) {
  // attempts starts afresh, but errors is only added to, so a caller can gather the messages of
  // several steps.
  attempts.clear();
  std::string text;
  if (int err = ReadExactFile(path, text, kJournalCap); err != kErrNone) {
    // A missing journal is an ordinary case: the caller learns it from the return value and no
    // message is added.
    if (err != kErrFileNotFound) {
      errors.push_back(path + ": cannot read the journal: " + ErrorSentence(err));
    }
    return err;
  }
  bool torn = false;
  std::vector<std::pair<int, std::string>> lines = CompleteLines(text, torn);
  std::map<std::string, size_t> column;
  if (!lines.empty()) {
    std::vector<CsvRecord> header = ParseCsv(lines[0].second, false);
    if (!header.empty()) {
      // emplace keeps the first column when a header names one twice.
      for (size_t i = 0; i < header[0].fields.size(); ++i) column.emplace(header[0].fields[i], i);
    }
  }
  // An empty file, or one whose header line was cut off, has no columns and ends here as well. The
  // other columns may be missing; they then read as empty cells.
  if (!column.count("unit") || !column.count("result")) {
    errors.push_back(path + ":1: not a journal (its header names no unit and result columns)");
    return kErrCloneFileInvalid;
  }
  auto cut = [&](int line) {
    errors.push_back(path + ":" + std::to_string(line) +
                     ": cut off (the job was stopped while writing it): left out");
  };
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto& [number, line] = lines[i];
    if (line.empty()) continue;
    // Quotes inside a quoted cell are doubled, so a whole line has an even number of them. An odd
    // number means a cell was never closed; skipping just this line keeps the open quote from
    // swallowing the lines after it.
    if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
      cut(number);
      continue;
    }
    std::vector<CsvRecord> rows = ParseCsv(line, false);
    if (rows.empty()) continue;
    const std::vector<std::string>& fields = rows[0].fields;
    // A row shorter than the header gives empty cells for the columns it lacks, instead of reading
    // past its end.
    auto cell = [&](const char* name) {
      auto at = column.find(name);
      return at != column.end() && at->second < fields.size() ? fields[at->second] : std::string();
    };
    Attempt a;
    // The journal holds a single time per attempt, so it serves as both start and end.
    a.started = a.ended = cell("time");
    a.port = cell("port");
    a.unit = cell("unit");
    std::string identity =
        column.count("identity") ? cell("identity") : cell("type") + cell("name");
    // Journals with an identity column hold type and name in one cell: "NDISPATCH 1" becomes type
    // 'N' and name "DISPATCH 1". An empty identity gives type 0, which stands for no known type.
    if (column.count("identity")) {
      a.radio_type = identity.empty() ? 0 : identity[0];
      a.radio_name = identity.empty() ? "" : identity.substr(1);
    } else {
      std::string type = cell("type");
      a.radio_type = type.empty() ? 0 : type[0];
      a.radio_name = cell("name");
    }
    TakeResult(cell("result"), a);
    a.image_sha256 = cell("sha256");
    a.backup_file = cell("backup");
    attempts.push_back(std::move(a));
  }
  if (torn) cut(static_cast<int>(lines.size()) + 1);
  return kErrNone;
}

std::vector<std::string> PartlyWrittenLines(const std::vector<Attempt>& attempts,
                                            const std::string& bench, int64_t now_ms) {
  std::vector<std::string> lines;
  for (const Attempt* a : PartlyWritten(attempts, bench, now_ms)) {
    std::string radio = a->radio_type == 0 ? "" : std::string(1, a->radio_type) + " ";
    // PartlyWritten lets an attempt without an outcome through only when it was abandoned, so
    // "under way", which ResultText would say, would be wrong here.
    std::string why = a->outcome == Outcome::None ? kInterruptedText : ResultText(*a);
    lines.push_back(
        ShownText(a->port + ": " + radio + a->radio_name + " (" + a->unit + "): " + why));
  }
  return lines;
}

std::string StatusReport(const std::vector<LedgerUnit>& units, const std::vector<Attempt>& attempts,
                         const std::string& bench, int64_t now_ms) {
  std::vector<UnitStanding> standings = UnitStandings(units, attempts, bench, now_ms);
  size_t width = 4;
  // Measured on the escaped name, since an escaped control character takes up more columns than
  // the raw one. The starting width of 4 is the least the name column gets.
  for (const LedgerUnit& unit : units) width = std::max(width, ShownText(unit.name).size());
  std::string report;
  int counts[4] = {0, 0, 0, 0};
  // Indexed by UnitState, as counts is: both rely on the enum's order being to do, in hand,
  // failed, done.
  static const char* const kWords[] = {"to do", "busy", "failed", "done"};
  for (size_t i = 0; i < standings.size(); ++i) {
    const UnitStanding& s = standings[i];
    ++counts[static_cast<int>(s.state)];
    char head[512];
    // The state is padded to six characters, so a unit without attempts would end in blanks; they
    // are trimmed before the line is added.
    std::snprintf(head, sizeof head, "%-*s  %-6s", static_cast<int>(width),
                  ShownText(units[i].name).c_str(), kWords[static_cast<int>(s.state)]);
    std::string line = head;
    if (s.last != nullptr) {
      const Attempt& a = *s.last;
      line += "  " + (a.ended.empty() ? a.started : a.ended) + "  " + ShownText(a.port);
      if (a.radio_type != 0)
        line += "  " + ShownText(std::string(1, a.radio_type) + " " + a.radio_name);
      if (s.state == UnitState::Failed) {
        // An abandoned attempt still has no outcome, so it is named as interrupted instead of
        // under way.
        line += "  " + ShownText(Abandoned(a, bench, now_ms) ? kInterruptedText : ResultText(a));
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    report += line + "\n";
  }
  std::vector<std::string> partly = PartlyWrittenLines(attempts, bench, now_ms);
  if (!partly.empty()) {
    report += "radios that may hold part of an image:\n";
    for (const std::string& line : partly) report += "  " + line + "\n";
  }
  // The number under way appears only when it is not zero; the other counts are printed even at
  // zero.
  report += std::to_string(counts[3]) + " of " + std::to_string(standings.size()) + " done, " +
            std::to_string(counts[2]) + " failed, " +
            (counts[1] > 0 ? std::to_string(counts[1]) + " under way, " : "") +
            std::to_string(counts[0]) + " to do\n";
  return report;
}

}  // namespace lmr
