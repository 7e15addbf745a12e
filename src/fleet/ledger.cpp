/*
 * Holds the rules for reading a fleet ledger: how each unit stands, which unit a radio gets next
 * and which radios may hold part of an image. Nothing of this is stored as a state; it is worked
 * out anew from the list of attempts, which must be oldest first. UnitStandings folds the attempts
 * into one standing per unit, and ChooseUnit picks from those standings. Abandoned underlies both,
 * as it decides whether an attempt without an outcome is still alive. The SQL schema and the paths
 * placed beside the manifest are built here too.
 */
#include "fleet/ledger.h"

#include <map>

#include "platform/process.h"

namespace lmr {

namespace {

// Indexed by the value of Outcome, so the order must follow the enum. The words are also read back
// by OutcomeFromWord, so changing one changes how text already stored with it is read.
constexpr const char* kOutcomeWords[] = {"", "ok", "failed", "cancelled", "refused", "interrupted"};

// The bench is not compared, and the same radio on another port counts as a different one.
bool SameRadio(const Attempt& a, const Attempt& b) {
  return a.port == b.port && a.radio_type == b.radio_type && a.radio_name == b.radio_name;
}

// True for an attempt that stopped without reporting its own end, whether that has been recorded
// as Interrupted or only shows from its lease or its process.
bool Unfinished(const Attempt& a, const std::string& bench, int64_t now_ms) {
  return a.outcome == Outcome::Interrupted ||
         (a.outcome == Outcome::None && Abandoned(a, bench, now_ms));
}

// Each statement has IF NOT EXISTS, so running the text on an existing ledger does no harm, but it
// does not change tables already there either: a column added here does not reach them. The key
// (job, unit) allows a unit name once per job.
std::string Schema(const std::string& id, const std::string& bytes, const std::string& integer) {
  return "CREATE TABLE IF NOT EXISTS ledger_jobs (\n"
         "  job TEXT PRIMARY KEY, manifest TEXT NOT NULL, manifest_sha256 TEXT NOT NULL,\n"
         "  template_sha256 TEXT NOT NULL, created TEXT NOT NULL);\n"
         "CREATE TABLE IF NOT EXISTS ledger_units (\n"
         "  job TEXT NOT NULL, position INTEGER NOT NULL, unit TEXT NOT NULL,\n"
         "  image_sha256 TEXT NOT NULL, PRIMARY KEY (job, unit));\n"
         "CREATE TABLE IF NOT EXISTS attempts (\n"
         "  id " +
         id +
         ", job TEXT NOT NULL,\n"
         "  unit TEXT NOT NULL, port TEXT NOT NULL, bench TEXT NOT NULL, process " +
         integer +
         " NOT NULL,\n"
         "  radio_type TEXT NOT NULL, radio_name TEXT NOT NULL, image_sha256 TEXT NOT NULL,\n"
         "  backup_file TEXT NOT NULL DEFAULT '', backup " +
         bytes +
         ", phase TEXT NOT NULL,\n"
         "  outcome TEXT NOT NULL DEFAULT '', failure TEXT NOT NULL DEFAULT '',\n"
         "  started TEXT NOT NULL, ended TEXT NOT NULL DEFAULT '', lease_until " +
         integer +
         " NOT NULL);\n"
         "CREATE INDEX IF NOT EXISTS attempts_by_unit ON attempts (job, unit);\n";
}

}  // namespace

const char* OutcomeWord(Outcome outcome) {
  return kOutcomeWords[static_cast<int>(outcome)];
}

Outcome OutcomeFromWord(std::string_view word) {
  // Interrupted must stay the last value of Outcome, or the values after it would never be found.
  // The empty word matches entry 0, an attempt without an outcome.
  for (int i = 0; i <= static_cast<int>(Outcome::Interrupted); ++i) {
    if (word == kOutcomeWords[i]) return static_cast<Outcome>(i);
  }
  // An unknown word reads as Failed, so it can never make a unit count as done.
  return Outcome::Failed;
}

bool Abandoned(const Attempt& attempt, const std::string& bench, int64_t now_ms) {
  if (attempt.outcome != Outcome::None) return false;
  // A lease that ends exactly now still holds. For an attempt from another bench this is the only
  // test, since a process number means something only on its own machine.
  if (attempt.lease_until < now_ms) return true;
  // This process runs: no need to ask the system.
  return attempt.bench == bench && attempt.process != OwnProcessId() &&
         !ProcessRunning(attempt.process);
}

// The standings are in the order of units, and their last pointers point into attempts, so
// attempts must outlive them and must not be changed meanwhile.
std::vector<UnitStanding> UnitStandings(const std::vector<LedgerUnit>& units,
                                        const std::vector<Attempt>& attempts,
                                        const std::string& bench, int64_t now_ms) {
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < units.size(); ++i) index.emplace(units[i].name, i);
  std::vector<UnitStanding> standings(units.size());
  for (const Attempt& attempt : attempts) {
    auto at = index.find(attempt.unit);
    // Attempts without a unit, such as refusals, and those for a unit not in the list do not
    // count.
    if (attempt.unit.empty() || at == index.end()) continue;
    UnitStanding& s = standings[at->second];
    // Done is final: later attempts change neither the state nor last, which stays at the attempt
    // that succeeded.
    if (s.state == UnitState::Done) continue;
    s.last = &attempt;
    if (attempt.outcome == Outcome::Ok) {
      s.state = UnitState::Done;
    } else if (attempt.outcome == Outcome::None && !Abandoned(attempt, bench, now_ms)) {
      // A live attempt outweighs failures before and after it, so the unit is not handed out
      // twice. Failed and then under way gives InHand; a failure listed after that leaves it
      // InHand.
      s.state = UnitState::InHand;
    } else if (s.state != UnitState::InHand) {
      s.state = UnitState::Failed;
    }
  }
  return standings;
}

// The unit supplies its name and image hash, the request everything else. Fields not set here,
// such as outcome and phase, keep the defaults of Attempt.
Attempt ClaimedAttempt(const ClaimRequest& request, const LedgerUnit& unit) {
  Attempt attempt;
  attempt.unit = unit.name;
  attempt.port = request.port;
  attempt.bench = request.bench;
  attempt.process = request.process;
  attempt.radio_type = request.radio_type;
  attempt.radio_name = request.radio_name;
  attempt.image_sha256 = unit.image_sha256;
  attempt.started = request.now;
  attempt.lease_until = request.lease_until;
  return attempt;
}

// Returns an index into units, or -1 with the reason in why. An earlier failure does not put a
// unit behind the others: the first one neither done nor in hand is taken, in list order.
int ChooseUnit(const std::vector<LedgerUnit>& units, const std::vector<Attempt>& attempts,
               const ClaimRequest& request, ClaimResult& why) {
  std::vector<UnitStanding> standings =
      UnitStandings(units, attempts, request.bench, request.now_ms);
  Attempt radio;
  radio.port = request.port;
  radio.radio_type = request.radio_type;
  radio.radio_name = request.radio_name;
  int first = -1;
  bool left = false;
  for (size_t i = 0; i < standings.size(); ++i) {
    const UnitStanding& s = standings[i];
    if (s.state == UnitState::Done) continue;
    left = true;
    if (s.state == UnitState::InHand) continue;
    // A radio whose last attempt was broken off gets the same unit again, even when an earlier one
    // is free. With A-01 to do and A-03 interrupted on this port with this radio, index 2 is
    // returned instead of 0.
    if (s.last != nullptr && Unfinished(*s.last, request.bench, request.now_ms) &&
        SameRadio(*s.last, radio)) {
      why = ClaimResult::Claimed;
      return static_cast<int>(i);
    }
    if (first < 0) first = static_cast<int>(i);
  }
  // With nothing free, left tells waiting from finishing: InHand means a unit may still come back
  // if its attempt fails, AllDone that none is left. An empty list gives AllDone.
  why = first >= 0 ? ClaimResult::Claimed : left ? ClaimResult::InHand : ClaimResult::AllDone;
  return first;
}

std::vector<const Attempt*> PartlyWritten(const std::vector<Attempt>& attempts,
                                          const std::string& bench, int64_t now_ms) {
  std::vector<const Attempt*> partly;
  for (const Attempt& attempt : attempts) {
    if (attempt.outcome == Outcome::Ok) {
      // A later success with the same radio clears its earlier entries, which is why the order of
      // the attempts matters. A failure after that success lists the radio again.
      std::erase_if(partly, [&](const Attempt* p) { return SameRadio(*p, attempt); });
      continue;
    }
    bool stopped = attempt.outcome == Outcome::Failed || attempt.outcome == Outcome::Cancelled ||
                   Unfinished(attempt, bench, now_ms);
    // Before the write phase nothing of the image was sent. A radio that fails twice while writing
    // is listed twice. The comparison relies on RadioPhase following the order of the work.
    if (stopped && attempt.phase >= RadioPhase::Write) partly.push_back(&attempt);
  }
  return partly;
}

const char* LedgerSchemaSql(bool postgresql) {
  // One text, with the two column types that differ filled in.
  static const std::string kSchema[2] = {
      Schema("INTEGER PRIMARY KEY", "BLOB", "INTEGER"),
      Schema("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "BYTEA", "BIGINT")};
  // The strings are static, so the pointer stays valid after the return. BIGINT is needed for
  // PostgreSQL because its INTEGER has 32 bits, which hold only about 25 days in milliseconds, too
  // few for lease_until.
  return kSchema[postgresql ? 1 : 0].c_str();
}

std::string BesideManifest(const std::string& manifest_path, std::string_view extension) {
  size_t slash = manifest_path.rfind('/');
  size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = manifest_path.rfind('.');
  // The dot must come after the first character of the file name. In "my.dir/fleet" the dot is at
  // 2 and the name starts at 7, so the extension is appended; a name like ".csv" is also kept
  // whole.
  bool has_extension = dot != std::string::npos && dot > name;
  return (has_extension ? manifest_path.substr(0, dot) : manifest_path) + std::string(extension);
}

std::string DefaultLedgerPath(const std::string& manifest_path) {
  return BesideManifest(manifest_path, ".ledger");
}

}  // namespace lmr
