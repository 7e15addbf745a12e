// The ledger of a fleet job: every attempt at a radio is one row, written in
// a committed transaction before the first byte of an image goes to the
// radio, and updated as the attempt goes on. Several jobs (processes, or
// benches on a server) may work on one ledger at once; they share its units.
//
// Two stores keep it: a SQLite file (the default, one per job) and a
// PostgreSQL server (several benches). Both use the schema of
// LedgerSchema() and give the rows the meaning described here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "radio/phase.h"

namespace lmr {

// How an attempt ended. None: under way (or its process died: see
// Abandoned). Interrupted: a later job found it abandoned; the radio's state
// is unknown.
enum class Outcome { None, Ok, Failed, Cancelled, Refused, Interrupted };

// "", "ok", "failed", "cancelled", "refused", "interrupted".
const char* OutcomeWord(Outcome outcome);
Outcome OutcomeFromWord(std::string_view word);  // unknown words give Failed

// The job as its ledger knows it: the manifest's units in order, each with
// the digest of the image it is to get.
struct LedgerUnit {
  std::string name;
  std::string image_sha256;
};
struct LedgerJob {
  std::string manifest;         // the manifest's path, as given
  std::string manifest_sha256;  // of the manifest's bytes
  std::string template_sha256;  // of the template clone file's bytes
  std::vector<LedgerUnit> units;
};

struct Attempt {
  int64_t id = 0;            // given by the store
  std::string unit;          // "" for a radio refused before a unit was taken
  std::string port;          // the device
  std::string bench;         // the host name, or --bench-name
  int64_t process = 0;       // the process id on that bench
  char radio_type = 0;       // the identity's type letter; 0 when unknown
  std::string radio_name;    // the identity's name, trailing blanks removed
  std::string image_sha256;  // of the 1024 bytes to be sent
  std::string backup_file;   // the backup's path, "" until it is saved
  std::string backup;        // the radio's 1024 bytes before the write, "" until read
  RadioPhase phase = RadioPhase::Identify;  // the last phase begun
  Outcome outcome = Outcome::None;
  std::string failure;      // what went wrong, in words
  std::string started;      // UTC, ISO 8601 to the millisecond
  std::string ended;        // "" while under way
  int64_t lease_until = 0;  // ms since the epoch; renewed while the job runs
};

// The claim of a unit for the radio on a port.
struct ClaimRequest {
  std::string port;
  std::string bench;
  int64_t process = 0;
  char radio_type = 0;
  std::string radio_name;
  std::string now;  // UTC, ISO 8601 to the millisecond
  int64_t now_ms = 0;
  int64_t lease_until = 0;
};

enum class ClaimResult {
  Claimed,  // attempt holds the new row
  InHand,   // every unit not done is claimed by a live attempt elsewhere
  AllDone,  // every unit is done
  // The store cannot reach its server (error says so): no new radio is
  // started, and the claim is asked again after a pause.
  Unreachable,
};

// The failure an abandoned attempt is given.
inline constexpr const char* kInterruptedText = "interrupted: the radio's state is unknown";

// An attempt with no outcome whose process is gone: its bench is this one
// and the process no longer runs, or its lease ran out (another bench, or
// a process id used again).
bool Abandoned(const Attempt& attempt, const std::string& bench, int64_t now_ms);

// Where each unit stands by the attempts (in the order the store lists
// them, oldest first): done only when an attempt of it ended ok.
enum class UnitState { ToDo, InHand, Failed, Done };
struct UnitStanding {
  UnitState state = UnitState::ToDo;
  const Attempt* last = nullptr;  // the ok attempt when done, else the latest
};
std::vector<UnitStanding> UnitStandings(const std::vector<LedgerUnit>& units,
                                        const std::vector<Attempt>& attempts,
                                        const std::string& bench, int64_t now_ms);

// The new attempt row of a claim that took unit, under way in phase
// Identify (the store gives its id).
Attempt ClaimedAttempt(const ClaimRequest& request, const LedgerUnit& unit);

// The unit a claim takes, by index into units, or -1 with why: a unit whose
// attempt was abandoned goes first to a radio of the same identity on the
// same port; otherwise the first unit to do, in manifest order. Both stores
// call it inside the claim's transaction.
int ChooseUnit(const std::vector<LedgerUnit>& units, const std::vector<Attempt>& attempts,
               const ClaimRequest& request, ClaimResult& why);

// Attempts that failed, were cancelled or were interrupted (or abandoned)
// once the send had begun: the radio may hold part of an image. A later ok
// on the same port with the same identity clears one.
std::vector<const Attempt*> PartlyWritten(const std::vector<Attempt>& attempts,
                                          const std::string& bench, int64_t now_ms);

class Ledger {
 public:
  virtual ~Ledger() = default;

  // Creates the tables when missing and records the job and its units.
  // created is set when the ledger held no job before (then an old CSV
  // journal may be imported). Returns 0, or the error number with error set
  // to one line (a job of the same manifest with another template is
  // refused by a store that shares one ledger among benches).
  virtual int OpenJob(const LedgerJob& job, bool& created, std::string& error) = 0;

  // In one transaction: marks the abandoned attempts Interrupted, chooses a
  // unit (ChooseUnit) and inserts the attempt row in phase Identify, with
  // the unit's image digest. No unit is claimed twice. A store may let the
  // claim reach the disk with the phase Write that follows it.
  virtual int Claim(const ClaimRequest& request, ClaimResult& result, Attempt& attempt,
                    std::string& error) = 0;

  // Inserts finished rows as they are (a refused radio, an imported
  // journal), all in one transaction; ids are given by the store.
  virtual int AddAttempts(std::vector<Attempt>& attempts, std::string& error) = 0;

  // The attempt entered phase; when backup is not empty the backup's bytes
  // and file are stored with it.
  // A phase after Write tells a restart nothing more: a store may let it
  // reach the disk with the next change it flushes.
  virtual int RecordPhase(int64_t id, RadioPhase phase, const std::string& backup_file,
                          const std::string& backup, std::string& error) = 0;

  virtual int RecordOutcome(int64_t id, Outcome outcome, const std::string& failure,
                            const std::string& ended, std::string& error) = 0;

  // Moves the lease of every attempt under way of this bench and process
  // (a store may keep it unflushed: it matters only while the job runs).
  virtual int RenewLeases(const std::string& bench, int64_t process, int64_t lease_until,
                          std::string& error) = 0;

  // The units some attempt ended ok for, in no order: what other jobs on the
  // ledger have done, taken in while the job runs.
  virtual int DoneUnits(std::vector<std::string>& units, std::string& error) = 0;

  // The job's units and every attempt, oldest first, without the backups'
  // bytes.
  virtual int ReadJob(std::vector<LedgerUnit>& units, std::vector<Attempt>& attempts,
                      std::string& error) = 0;
};

// The tables, in SQL both stores accept (the types are mapped: BLOB is
// BYTEA and INTEGER PRIMARY KEY an identity column on PostgreSQL).
//   ledger_jobs(job, manifest, manifest_sha256, template_sha256, created)
//   ledger_units(job, position, unit, image_sha256)
//   attempts(id, job, unit, port, bench, process, radio_type, radio_name,
//            image_sha256, backup_file, backup, phase, outcome, failure,
//            started, ended, lease_until)
// Words: phase PhaseWord(), outcome OutcomeWord(), radio_type one letter or
// "", unit "" for a refusal; times UTC ISO 8601, lease_until ms since the
// epoch.
const char* LedgerSchemaSql(bool postgresql);

// The lease an attempt under way holds, renewed every third of it.
inline constexpr int64_t kLeaseMs = 30000;

// The manifest's path with extension in place of its own ("cars.csv",
// ".ledger": "cars.ledger").
std::string BesideManifest(const std::string& manifest_path, std::string_view extension);
// The default ledger of a manifest: its name with the extension .ledger.
std::string DefaultLedgerPath(const std::string& manifest_path);

// The SQLite store: path is created when missing (WAL mode; each commit
// flushed but those the calls above allow to wait). Refuses a path that is a link, a FIFO, a device
// or unreadable, with one line in error.
std::unique_ptr<Ledger> OpenSqliteLedger(const std::string& path, std::string& error);

}  // namespace lmr
