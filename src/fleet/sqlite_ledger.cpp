// The ledger in one SQLite file: WAL mode, each commit a restart decides by
// flushed to disk, and a claim taken under the write lock (BEGIN
// IMMEDIATE), so that processes sharing the file never claim one unit twice.
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "fleet/ledger.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lmr {

namespace {

constexpr int kBusyWaitMs = 15000;
constexpr const char* kAttemptColumns =
    "id, unit, port, bench, process, radio_type, radio_name, image_sha256, backup_file, phase, "
    "outcome, failure, started, ended, lease_until";

// What went wrong with the last call on db, in words: the system's reason
// first when a file could not be read or written. SQLite does not keep the
// reason of a failed write, so errno, cleared before the call, tells it.
std::string Fault(sqlite3* db, int code) {
  int primary = code & 0xff;
  bool file = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
              primary == SQLITE_READONLY;
  int system = !file ? 0 : sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : errno;
  if (system == 0) return sqlite3_errmsg(db);
  return ErrorWords(ErrorFromErrno(system)) + " (" + sqlite3_errmsg(db) + ")";
}

// A use of a statement the connection keeps prepared: its bindings are
// cleared and it is reset when the use ends. A failed step notes why in
// fault, before the reset or a later statement clears the connection's
// message.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  std::string* fault = nullptr;
  Statement(sqlite3_stmt* prepared, std::string* f) : stmt(prepared), fault(f) {}
  ~Statement() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, const std::string& text) {
    sqlite3_bind_text(stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int at, int64_t value) {
    sqlite3_bind_int64(stmt, at, value);
    return *this;
  }
  Statement& BindBlob(int at, const std::string& bytes) {
    if (bytes.empty()) {
      sqlite3_bind_null(stmt, at);
    } else {
      sqlite3_bind_blob(stmt, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() {
    if (stmt == nullptr) return SQLITE_ERROR;  // the prepare noted why
    errno = 0;
    int code = sqlite3_step(stmt);
    if (code != SQLITE_ROW && code != SQLITE_DONE && fault->empty())
      *fault = Fault(sqlite3_db_handle(stmt), code);
    return code;
  }
  std::string Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
};

Attempt AttemptOf(const Statement& s) {
  Attempt a;
  a.id = s.Int(0);
  a.unit = s.Text(1);
  a.port = s.Text(2);
  a.bench = s.Text(3);
  a.process = s.Int(4);
  std::string type = s.Text(5);
  a.radio_type = type.empty() ? 0 : type[0];
  a.radio_name = s.Text(6);
  a.image_sha256 = s.Text(7);
  a.backup_file = s.Text(8);
  a.phase = PhaseFromWord(s.Text(9)).value_or(RadioPhase::Identify);
  a.outcome = OutcomeFromWord(s.Text(10));
  a.failure = s.Text(11);
  a.started = s.Text(12);
  a.ended = s.Text(13);
  a.lease_until = s.Int(14);
  return a;
}

std::string TypeText(char type) {
  return type == 0 ? std::string() : std::string(1, type);
}

class SqliteLedger final : public Ledger {
 public:
  SqliteLedger(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  ~SqliteLedger() override {
    for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }

  int OpenJob(const LedgerJob& job, bool& created, std::string& error) override {
    auto lock = Lock();
    if (!Begin(error)) return kErrDeviceIo;
    std::string key;
    {
      Statement find(Prepared("SELECT job FROM ledger_jobs LIMIT 1"));
      if (find.Step() == SQLITE_ROW) key = find.Text(0);
    }
    created = key.empty();
    bool ok = true;
    if (created) {
      // The file is the job: it keeps the key it was created with.
      key = job.manifest_sha256;
      Statement add(
          Prepared("INSERT INTO ledger_jobs (job, manifest, manifest_sha256, template_sha256, "
                   "created) VALUES (?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"));
      ok = add.Bind(1, key)
               .Bind(2, job.manifest)
               .Bind(3, job.manifest_sha256)
               .Bind(4, job.template_sha256)
               .Step() == SQLITE_DONE;
    } else {
      Statement update(
          Prepared("UPDATE ledger_jobs SET manifest = ?, manifest_sha256 = ?, "
                   "template_sha256 = ? WHERE job = ?"));
      ok = update.Bind(1, job.manifest)
               .Bind(2, job.manifest_sha256)
               .Bind(3, job.template_sha256)
               .Bind(4, key)
               .Step() == SQLITE_DONE;
    }
    {
      Statement clear(Prepared("DELETE FROM ledger_units WHERE job = ?"));
      ok = ok && clear.Bind(1, key).Step() == SQLITE_DONE;
    }
    for (size_t i = 0; ok && i < job.units.size(); ++i) {
      Statement add(
          Prepared("INSERT OR REPLACE INTO ledger_units (job, position, unit, image_sha256) "
                   "VALUES (?, ?, ?, ?)"));
      ok = add.Bind(1, key)
               .Bind(2, static_cast<int64_t>(i))
               .Bind(3, job.units[i].name)
               .Bind(4, job.units[i].image_sha256)
               .Step() == SQLITE_DONE;
    }
    if (!Finish(ok, error)) return kErrDeviceIo;
    job_ = key;
    return kErrNone;
  }

  int Claim(const ClaimRequest& request, ClaimResult& result, Attempt& attempt,
            std::string& error) override {
    auto lock = Lock();
    // Taken at once by every process on this machine, the claim reaches the
    // disk with the phase Write, before anything is sent: until then the
    // radio is only read.
    bool done = Unflushed([&] {
      if (!Begin(error)) return false;
      std::vector<LedgerUnit> units;
      std::vector<Attempt> attempts;
      bool ok = Read(units, attempts);
      for (Attempt& a : attempts) {
        if (!ok || !Abandoned(a, request.bench, request.now_ms)) continue;
        a.outcome = Outcome::Interrupted;
        a.failure = kInterruptedText;
        a.ended = request.now;
        ok = Ended(a.id, a.outcome, a.failure, a.ended);
      }
      int chosen = ok ? ChooseUnit(units, attempts, request, result) : -1;
      if (ok && chosen >= 0) {
        const LedgerUnit& unit = units[static_cast<size_t>(chosen)];
        attempt = ClaimedAttempt(request, unit);
        ok = Insert(attempt);
      }
      return Finish(ok, error);
    });
    if (!done && error.empty()) error = Why();
    return done ? kErrNone : kErrDeviceIo;
  }

  int AddAttempts(std::vector<Attempt>& attempts, std::string& error) override {
    auto lock = Lock();
    if (!Begin(error)) return kErrDeviceIo;
    bool ok = true;
    for (Attempt& a : attempts) ok = ok && Insert(a);
    return Finish(ok, error) ? kErrNone : kErrDeviceIo;
  }

  int RecordPhase(int64_t id, RadioPhase phase, const std::string& backup_file,
                  const std::string& backup, std::string& error) override {
    auto lock = Lock();
    auto update = [&] {
      Statement s(Prepared(
          backup.empty()
              ? "UPDATE attempts SET phase = ? WHERE id = ?"
              : "UPDATE attempts SET phase = ?, backup_file = ?, backup = ? WHERE id = ?"));
      s.Bind(1, std::string(PhaseWord(phase)));
      if (backup.empty()) {
        s.Bind(2, id);
      } else {
        s.Bind(2, backup_file).BindBlob(3, backup).Bind(4, id);
      }
      return s.Step() == SQLITE_DONE;
    };
    // Once the send has begun, a later phase tells a restart nothing more.
    return Done(phase > RadioPhase::Write ? Unflushed(update) : update(), error);
  }

  int RecordOutcome(int64_t id, Outcome outcome, const std::string& failure,
                    const std::string& ended, std::string& error) override {
    auto lock = Lock();
    return Done(Ended(id, outcome, failure, ended), error);
  }

  int RenewLeases(const std::string& bench, int64_t process, int64_t lease_until,
                  std::string& error) override {
    auto lock = Lock();
    // A lease lapses only for others on this machine, who read it from the
    // log as it is: lost to a crash of the machine, it went with the job.
    return Done(
        Unflushed([&] {
          Statement s(
              Prepared("UPDATE attempts SET lease_until = ? WHERE job = ? AND bench = ? AND "
                       "process = ? AND outcome = ''"));
          return s.Bind(1, lease_until).Bind(2, job_).Bind(3, bench).Bind(4, process).Step() ==
                 SQLITE_DONE;
        }),
        error);
  }

  int DoneUnits(std::vector<std::string>& units, std::string& error) override {
    auto lock = Lock();
    units.clear();
    FindJob();
    Statement s(Prepared("SELECT DISTINCT unit FROM attempts WHERE job = ? AND outcome = 'ok'"));
    s.Bind(1, job_);
    int step;
    while ((step = s.Step()) == SQLITE_ROW) units.push_back(s.Text(0));
    return Done(step == SQLITE_DONE, error);
  }

  int ReadJob(std::vector<LedgerUnit>& units, std::vector<Attempt>& attempts,
              std::string& error) override {
    auto lock = Lock();
    if (!Begin(error, "BEGIN")) return kErrDeviceIo;
    bool ok = Read(units, attempts);
    return Finish(ok, error) ? kErrNone : kErrDeviceIo;
  }

 private:
  // One operation at a time on the connection, each with no fault yet.
  std::unique_lock<std::mutex> Lock() {
    std::unique_lock lock(mutex_);
    fault_.clear();
    return lock;
  }

  // The statement of sql, prepared on its first use and kept with the
  // connection; a statement that does not prepare steps as an error.
  Statement Prepared(const std::string& sql) {
    auto [at, added] = prepared_.try_emplace(sql, nullptr);
    if (added || at->second == nullptr) {
      errno = 0;
      int code = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &at->second, nullptr);
      if (code != SQLITE_OK && fault_.empty()) fault_ = Fault(db_, code);
    }
    return Statement(at->second, &fault_);
  }

  bool Exec(const char* sql) { return Prepared(sql).Step() == SQLITE_DONE; }

  // A change that may reach the disk with the next commit that flushes: one
  // a restart decides nothing by. The write-ahead log keeps the order, so
  // only a crash of the machine, not of the process, can lose it.
  bool Unflushed(const std::function<bool()>& change) {
    if (!Exec("PRAGMA synchronous = NORMAL")) return false;
    bool ok = change();
    return Exec("PRAGMA synchronous = FULL") && ok;
  }

  // The first fault of the operation.
  std::string Why() const {
    return "the ledger " + path_ + ": " + (fault_.empty() ? sqlite3_errmsg(db_) : fault_);
  }

  int Done(bool ok, std::string& error) {
    if (ok) return kErrNone;
    error = Why();
    return kErrDeviceIo;
  }

  bool Begin(std::string& error, const char* how = "BEGIN IMMEDIATE") {
    if (Exec(how)) return true;
    error = Why();
    return false;
  }

  bool Finish(bool ok, std::string& error) {
    if (ok && Exec("COMMIT")) return true;
    error = Why();
    Exec("ROLLBACK");
    return false;
  }

  // The job of the file, once it has one (a status report opens no job).
  bool FindJob() {
    if (!job_.empty()) return true;
    Statement find(Prepared("SELECT job FROM ledger_jobs LIMIT 1"));
    if (find.Step() == SQLITE_ROW) job_ = find.Text(0);
    return true;
  }

  bool Read(std::vector<LedgerUnit>& units, std::vector<Attempt>& attempts) {
    units.clear();
    attempts.clear();
    FindJob();
    Statement u(
        Prepared("SELECT unit, image_sha256 FROM ledger_units WHERE job = ? ORDER BY position"));
    u.Bind(1, job_);
    int step;
    while ((step = u.Step()) == SQLITE_ROW) units.push_back({u.Text(0), u.Text(1)});
    if (step != SQLITE_DONE) return false;
    Statement a(Prepared(std::string("SELECT ") + kAttemptColumns +
                         " FROM attempts WHERE job = ? ORDER BY id"));
    a.Bind(1, job_);
    while ((step = a.Step()) == SQLITE_ROW) attempts.push_back(AttemptOf(a));
    return step == SQLITE_DONE;
  }

  bool Insert(Attempt& a) {
    Statement s(
        Prepared("INSERT INTO attempts (job, unit, port, bench, process, radio_type, radio_name, "
                 "image_sha256, backup_file, backup, phase, outcome, failure, started, ended, "
                 "lease_until) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    s.Bind(1, job_)
        .Bind(2, a.unit)
        .Bind(3, a.port)
        .Bind(4, a.bench)
        .Bind(5, a.process)
        .Bind(6, TypeText(a.radio_type))
        .Bind(7, a.radio_name)
        .Bind(8, a.image_sha256)
        .Bind(9, a.backup_file)
        .BindBlob(10, a.backup)
        .Bind(11, std::string(PhaseWord(a.phase)))
        .Bind(12, std::string(OutcomeWord(a.outcome)))
        .Bind(13, a.failure)
        .Bind(14, a.started)
        .Bind(15, a.ended)
        .Bind(16, a.lease_until);
    if (s.Step() != SQLITE_DONE) return false;
    a.id = sqlite3_last_insert_rowid(db_);
    return true;
  }

  bool Ended(int64_t id, Outcome outcome, const std::string& failure, const std::string& ended) {
    Statement s(Prepared("UPDATE attempts SET outcome = ?, failure = ?, ended = ? WHERE id = ?"));
    return s.Bind(1, std::string(OutcomeWord(outcome)))
               .Bind(2, failure)
               .Bind(3, ended)
               .Bind(4, id)
               .Step() == SQLITE_DONE;
  }

  sqlite3* db_;
  std::string path_;
  std::string job_;
  std::unordered_map<std::string, sqlite3_stmt*> prepared_;
  std::string fault_;  // why the operation's first failed step failed
  std::mutex mutex_;   // one transaction at a time on the connection
};

}  // namespace

std::unique_ptr<Ledger> OpenSqliteLedger(const std::string& path, std::string& error) {
  // The file and the two SQLite keeps beside it are plain files or absent.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    bool exists = false;
    if (int err = PlainFileState(path + suffix, exists); err != kErrNone) {
      error = "the ledger " + path + suffix + ": " + ErrorWords(err);
      return nullptr;
    }
  }
  sqlite3* db = nullptr;
  int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = "cannot open the ledger " + path + ": " +
            (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyWaitMs);
  const std::string setup = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; ") +
                            LedgerSchemaSql(false);
  char* message = nullptr;
  // Jobs started together race to set up a new ledger, and the change to the
  // write-ahead log does not wait for the others: a busy setup is run again
  // (each of its steps may be repeated).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitMs);
  int setup_result;
  while ((setup_result = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message)) ==
             SQLITE_BUSY &&
         std::chrono::steady_clock::now() < deadline) {
    sqlite3_free(message);
    message = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (setup_result != SQLITE_OK) {
    error = "cannot use the ledger " + path + ": " + (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(db);
    return nullptr;
  }
  return std::make_unique<SqliteLedger>(db, path);
}

}  // namespace lmr
