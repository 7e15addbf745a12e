// The ledger on a PostgreSQL server. A claim is one transaction that locks
// the chosen unit's row with FOR UPDATE SKIP LOCKED: a unit another bench is
// claiming at that moment is passed over, never waited for, and never
// claimed twice. Leases are measured on the server's clock, so the benches'
// clocks need not agree. Every statement is parameterised.
#include "fleet/postgres_ledger.h"

#include <libpq-fe.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "fleet/postgres_place.h"
#include "image/conversions.h"
#include "platform/append_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sha256.h"
#include "platform/shown_text.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;

// AttemptAt reads these columns by position, id as 0 through lease_until as 14, so a change of
// order here must be made there too. The backup bytes are not among them: an attempt read back
// names its backup file but carries no contents.
constexpr const char* kAttemptColumns =
    "id, unit, port, bench, process, radio_type, radio_name, image_sha256, backup_file, phase, "
    "outcome, failure, started, ended, lease_until";
// Milliseconds since 1970 on the server. clock_timestamp() moves on inside a transaction, where
// now() would stay at the transaction's start.
constexpr const char* kServerNow = "(extract(epoch from clock_timestamp()) * 1000)::bigint";
constexpr const char* kServerTime =
    "to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')";
constexpr auto kRetry = std::chrono::seconds(1);  // between tries to reach a lost server
// Defaults the connection string may override: a server that does not
// answer is given up on within seconds, not minutes.
constexpr const char* kConnectDefaults[][2] = {{"connect_timeout", "10"},
                                               {"keepalives_idle", "10"},
                                               {"keepalives_interval", "5"},
                                               {"keepalives_count", "3"},
                                               {"fallback_application_name", "lmrconfig"}};

// One statement parameter in the form libpq takes: text unless binary is set, and an SQL NULL when
// null is set, whatever value holds.
struct Param {
  std::string value;
  bool binary = false;
  bool null = false;
};
Param P(std::string value) {
  return {std::move(value)};
}
// Numbers travel as decimal text; the server converts them to the type the statement needs.
Param P(int64_t value) {
  return {std::to_string(value)};
}
// Sent in binary, so zero bytes and backslashes need no escaping. An empty string is stored as
// NULL.
Param Bytes(const std::string& bytes) {
  return {bytes, true, bytes.empty()};
}

// Owns one PGresult and clears it once. It can be moved but not copied; a moved-from Result holds
// null, which PQclear accepts.
struct Result {
  PGresult* res = nullptr;
  explicit Result(PGresult* r) : res(r) {}
  ~Result() { PQclear(res); }
  Result(Result&& other) noexcept : res(std::exchange(other.res, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  // A query that finds no rows is still Ok, so callers test Rows() as well where they need one. A
  // null result counts as a fatal error in libpq and is not Ok.
  bool Ok() const {
    ExecStatusType s = PQresultStatus(res);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int Rows() const { return PQntuples(res); }
  // An SQL NULL comes out as an empty string, since libpq gives it length 0.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(res, row, column),
                       static_cast<size_t>(PQgetlength(res, row, column)));
  }
  // Relies on results being asked for in text format, as Query does. NULL or text that is no
  // number leaves 0.
  int64_t Int(int row, int column) const {
    int64_t value = 0;
    const char* text = PQgetvalue(res, row, column);
    std::from_chars(text, text + PQgetlength(res, row, column), value);
    return value;
  }
};

Attempt AttemptAt(const Result& r, int row) {
  Attempt a;
  a.id = r.Int(row, 0);
  a.unit = r.Text(row, 1);
  a.port = r.Text(row, 2);
  a.bench = r.Text(row, 3);
  a.process = r.Int(row, 4);
  std::string type = r.Text(row, 5);
  // The type is stored as a text of one character, or empty for 0; TypeText is the way back.
  a.radio_type = type.empty() ? 0 : type[0];
  a.radio_name = r.Text(row, 6);
  a.image_sha256 = r.Text(row, 7);
  a.backup_file = r.Text(row, 8);
  // A word this program does not know reads as Identify, so one odd row does not fail the whole
  // read.
  a.phase = PhaseFromWord(r.Text(row, 9)).value_or(RadioPhase::Identify);
  a.outcome = OutcomeFromWord(r.Text(row, 10));
  a.failure = r.Text(row, 11);
  a.started = r.Text(row, 12);
  a.ended = r.Text(row, 13);
  a.lease_until = r.Int(row, 14);
  return a;
}

// This machine's wall clock. It may differ from the server's, so it serves to turn lease ends into
// time remaining, or to work out the offset between the two clocks in ReadJob.
int64_t LocalNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string TypeText(char type) {
  return type == 0 ? std::string() : std::string(1, type);
}

// The pending file holds one change a line, its fields split by tabs.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // The backslash must be doubled too. Otherwise a backslash followed by the letter t in a
    // failure text would read back as a tab; doubled, Fields gives back both characters.
    if (ch == '\\') {
      out += "\\\\";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string> Fields(std::string_view line) {
  // Starts with one field, so even an empty line gives one and Apply may look at f[0] without a
  // test. Two tabs in a row give an empty field between them.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    char ch = line[i];
    if (ch == '\t') {
      fields.emplace_back();
    } else if (ch == '\\' && i + 1 < line.size()) {
      // Skips over the escaped character. One that is not t, n or r stands for itself, which turns
      // a doubled backslash back into one.
      char next = line[++i];
      fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      fields.back() += ch;
    }
  }
  return fields;
}

// The inverse of Fields. No tab goes in while the line is still empty, so the first field must not
// be empty or its place would be lost; callers put the kind of change there.
std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + Escaped(field);
  return line;
}

// Makes a host name fit for a file name: "bench 1.lab" becomes "bench_1_lab". The cast matters
// because isalnum is undefined for a negative char.
std::string SafeName(std::string_view name) {
  std::string out;
  for (char ch : name) out += std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' ? ch : '_';
  return out;
}

// Reads leading digits and stops at the first other character: "412" gives 412, "412x" also 412,
// "x" gives 0.
int64_t Number(const std::string& text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A ledger over one connection. Public calls take mutex_, and the private helpers expect it held.
// While the server is lost, changes are kept as lines in a file and in pending_, and Reachable
// sends them before new work is done. Connect and CreateTables come first, before the object is
// shared; OpenJob sets the job that claims and records belong to.
class PostgresLedger final : public Ledger {
 public:
  PostgresLedger(std::string conninfo, std::string manifest_sha256, std::string pending_path,
                 std::vector<std::string> adopted, std::vector<std::string> pending)
      : conninfo_(std::move(conninfo)),
        manifest_sha256_(std::move(manifest_sha256)),
        pending_path_(std::move(pending_path)),
        adopted_(std::move(adopted)),
        pending_(std::move(pending)) {}
  ~PostgresLedger() override { PQfinish(conn_); }

  bool Connect(std::string& error) {
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : kConnectDefaults) {
      keys.push_back(key);
      values.push_back(value);
    }
    // Expanded in place, so what the string sets wins over the defaults.
    keys.push_back("dbname");
    values.push_back(conninfo_.c_str());
    // libpq finds the end of both arrays by a null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    // On failure conn_ is kept, since Where and Reason read the host and the message from it; the
    // destructor closes it.
    if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) {
      // The server's notices ("already exists, skipping") are not for the
      // terminal.
      PQsetNoticeProcessor(
          conn_, [](void*, const char*) {}, nullptr);
      return true;
    }
    error = "cannot reach the ledger " + Where() + ": " + Reason();
    return false;
  }

  bool CreateTables(std::string& error) {
    std::lock_guard lock(mutex_);
    // Tables made by two benches at once collide inside the server's
    // catalogue: one at a time.
    bool ok = Begin(error) &&
              Run("SELECT pg_advisory_xact_lock(hashtext('lmrconfig ledger'))", {}, error);
    if (ok) {
      // Goes straight to PQexec, which accepts several statements in one string; a prepared
      // statement may hold just one.
      Result r(PQexec(conn_, LedgerSchemaSql(true)));
      ok = Check(r, error);
    }
    return Finish(ok, error);
  }

  // Creates the job or joins the one already there. A refusal is kept apart from ok: the server
  // worked, but this bench may not join. It returns kErrInvalidArgument, while server trouble
  // returns kErrDeviceIo.
  int OpenJob(const LedgerJob& job, bool& created, std::string& error) override {
    std::lock_guard lock(mutex_);
    std::string key = PostgresJobName(job);
    // The lock lasts until the transaction ends, so of two benches opening the same job the second
    // waits, then finds the job with its units complete.
    bool ok = Begin(error) && Run("SELECT pg_advisory_xact_lock(hashtext($1))", {P(key)}, error);
    std::string refusal;
    if (ok) {
      Result other = Query(
          "SELECT job, created FROM ledger_jobs WHERE manifest_sha256 = $1 AND "
          "template_sha256 <> $2 LIMIT 1",
          {P(job.manifest_sha256), P(job.template_sha256)});
      ok = Check(other, error);
      if (ok && other.Rows() > 0) {
        refusal = ShownText(job.manifest) + ": this manifest is job " +
                  ShownText(other.Text(0, 0)) + " on the ledger, started " +
                  ShownText(other.Text(0, 1)) +
                  " with another template; this template would make job " + key;
      }
    }
    if (ok && refusal.empty()) {
      Result add = Query(
          "INSERT INTO ledger_jobs (job, manifest, manifest_sha256, template_sha256, created) "
          "VALUES ($1, $2, $3, $4, " +
              std::string(kServerTime) + ") ON CONFLICT (job) DO NOTHING",
          {P(key), P(job.manifest), P(job.manifest_sha256), P(job.template_sha256)});
      ok = Check(add, error);
      // The insert reports "1" row when this call made the job and "0" when the name was already
      // there. Whoever made it writes the units below; the others compare against them.
      created = ok && std::string(PQcmdTuples(add.res)) == "1";
    }
    // The index is stored as position, which keeps the job's order when ReadUnits sorts by it. Job
    // row and units share a transaction, so no other session sees a job with part of its units.
    for (size_t i = 0; ok && refusal.empty() && created && i < job.units.size(); ++i) {
      ok = Run(
          "INSERT INTO ledger_units (job, position, unit, image_sha256) VALUES ($1, $2, $3, "
          "$4)",
          {P(key), P(static_cast<int64_t>(i)), P(job.units[i].name), P(job.units[i].image_sha256)},
          error);
    }
    if (ok && refusal.empty() && !created) {
      // The same manifest and template give the same images, unless this
      // bench's definition file or reserve mode differs.
      std::vector<LedgerUnit> units;
      ok = ReadUnits(key, units, error);
      // Compared place by place, so a unit added, dropped or moved is refused just like a changed
      // image.
      bool same = units.size() == job.units.size();
      for (size_t i = 0; same && i < units.size(); ++i) {
        same = units[i].name == job.units[i].name &&
               units[i].image_sha256 == job.units[i].image_sha256;
      }
      if (ok && !same) {
        refusal = ShownText(job.manifest) + ": job " + key +
                  " on the ledger gives its units other images than this bench would: is the "
                  "definition file or --reserve another?";
      }
    }
    // Ends the transaction before the refusal is reported. A refused call has inserted nothing, so
    // committing it changes no rows.
    if (!Finish(ok, error)) return kErrDeviceIo;
    if (!refusal.empty()) {
      error = refusal;
      return kErrInvalidArgument;
    }
    // Set once the transaction has committed; later claims, renewals and reads use this name.
    job_ = key;
    return kErrNone;
  }

  int Claim(const ClaimRequest& request, ClaimResult& result, Attempt& attempt,
            std::string& error) override {
    // Chooses from a first look without locks, then locks the chosen unit, reads its attempts
    // again and chooses anew. A unit is claimed when it is chosen while its lock is held. The
    // locks, also those on units passed over after the second look, go when Finish ends the
    // transaction.
    std::lock_guard lock(mutex_);
    // lost_ tells the two failures apart: empty means the server answered but refused a statement,
    // an error; otherwise the claim succeeds with the result Unreachable and the caller can try
    // again.
    if (!Reachable(error)) return lost_.empty() ? kErrDeviceIo : Unreachable(result, error);
    bool ok = Begin(error);
    int64_t server_now = 0;
    std::vector<LedgerUnit> units;
    std::vector<Attempt> attempts;
    if (ok) {
      Result now = Query(std::string("SELECT ") + kServerNow, {});
      ok = Check(now, error) && now.Rows() == 1;
      if (ok) server_now = now.Int(0, 0);
    }
    ok = ok && ReadUnits(job_, units, error) && ReadAttempts("", attempts, error);
    ClaimRequest on_server = request;
    on_server.port = Qualified(request.bench, request.port);
    // Moves the lease to the server's clock by keeping its length. With now_ms 100000, lease_until
    // 160000 and the server at 500000, it ends at 560000.
    on_server.lease_until = server_now + (request.lease_until - request.now_ms);
    // Right after the server came back, a lapsed lease may only mean that its
    // bench could not reach the server either: leases count again once every
    // bench had time to renew them.
    on_server.now_ms =
        Clock::now() >= trust_leases_ ? server_now : std::numeric_limits<int64_t>::min();
    // Done for the stored attempts as for the request above, so that equal ports are compared in
    // equal form. The plain port name is what gets written.
    for (Attempt& a : attempts) a.port = Qualified(a.bench, a.port);
    result = ClaimResult::InHand;
    std::set<std::string> held;  // units locked here, their attempts read since
    while (ok) {
      int chosen = ChooseUnit(units, attempts, on_server, result);
      // No unit can be taken; ChooseUnit has set result to say why, and the transaction ends
      // without a claim.
      if (chosen < 0) break;
      const LedgerUnit& unit = units[static_cast<size_t>(chosen)];
      // True the first time a unit is chosen in this call. When the same unit is chosen again
      // after its lock was taken, this block is skipped and the claim goes ahead.
      if (held.insert(unit.name).second) {
        Result locked =
            Query("SELECT 1 FROM ledger_units WHERE job = $1 AND unit = $2 FOR UPDATE SKIP LOCKED",
                  {P(job_), P(unit.name)});
        ok = Check(locked, error);
        if (!ok) break;
        if (locked.Rows() == 0) {
          // Another bench is claiming it right now.
          Attempt busy;
          busy.unit = unit.name;
          // The latest possible lease end, so this entry does not lapse during the call and the
          // next choice can turn to another unit.
          busy.lease_until = std::numeric_limits<int64_t>::max();
          attempts.push_back(busy);
          // held lists locked units only, and this lock was not obtained.
          held.erase(unit.name);
          continue;
        }
        // Held now: its attempts as committed by now replace the first look,
        // which may have missed a claim committed since.
        std::vector<Attempt> fresh;
        // At PostgreSQL's default isolation each statement sees what was committed before it
        // began, so this second read can show more than the first within the same transaction.
        ok = ReadAttempts(unit.name, fresh, error);
        std::erase_if(attempts, [&](const Attempt& a) { return a.unit == unit.name; });
        for (Attempt& a : fresh) {
          a.port = Qualified(a.bench, a.port);
          attempts.push_back(std::move(a));
        }
        // Back to the choice rather than on to the claim: the fresh attempts may show the unit
        // done or in hand.
        continue;
      }
      for (const Attempt& a : attempts) {
        if (!ok || a.unit != unit.name || a.id == 0 ||
            !Abandoned(a, on_server.bench, on_server.now_ms))
          continue;
        // Closes what a gone process left open on this unit before the new attempt goes in. The
        // test for an empty outcome keeps an outcome recorded in the meantime from being
        // overwritten.
        ok = Run(
            "UPDATE attempts SET outcome = $1, failure = $2, ended = $3 WHERE id = $4 AND "
            "outcome = ''",
            {P(OutcomeWord(Outcome::Interrupted)), P(kInterruptedText), P(request.now), P(a.id)},
            error);
      }
      // Built from the caller's request, not on_server, so the attempt does not carry the
      // bench-qualified port.
      attempt = ClaimedAttempt(request, unit);
      // Insert wants the length of the lease, here 560000 - 500000 = 60000 in the example above,
      // and adds it to the server's clock at that moment.
      ok = ok && Insert(attempt, on_server.lease_until - server_now, error);
      result = ClaimResult::Claimed;
      break;
    }
    // If the connection breaks during COMMIT, the claim may stand on the server although it is
    // reported as Unreachable. Its id never enters live_, so the next Flush closes it as
    // interrupted.
    if (!Finish(ok, error)) return lost_.empty() ? kErrDeviceIo : Unreachable(result, error);
    if (result == ClaimResult::Claimed) {
      live_.insert(attempt.id);
      // Remembered from the first claim on, so that Flush and RenewIn can pick out this process's
      // attempts.
      renew_bench_ = request.bench;
      renew_process_ = request.process;
    }
    return kErrNone;
  }

  int AddAttempts(std::vector<Attempt>& attempts, std::string& error) override {
    std::lock_guard lock(mutex_);
    if (Reachable(error)) {
      bool ok = Begin(error);
      // Lease ends come in this machine's time and go out as time remaining, so the two clocks
      // need not agree.
      for (Attempt& a : attempts) ok = ok && Insert(a, a.lease_until - LocalNowMs(), error);
      // All attempts go in together or none does. If the connection was lost on the way, the same
      // attempts are kept as lines below; a refused statement is an error instead.
      if (Finish(ok, error)) return kErrNone;
    }
    if (lost_.empty()) return kErrDeviceIo;
    for (const Attempt& a : attempts) {
      // Sixteen fields: the kind, then the fifteen values in the order Apply reads them. The
      // backup is written in hex, and the last field is the lease's remaining milliseconds.
      std::string line =
          Line({"attempt", a.unit, a.port, a.bench, std::to_string(a.process),
                TypeText(a.radio_type), a.radio_name, a.image_sha256, a.backup_file,
                BytesToHex(a.backup), PhaseWord(a.phase), OutcomeWord(a.outcome), a.failure,
                a.started, a.ended, std::to_string(a.lease_until - LocalNowMs())});
      if (int err = Keep(line, error); err != kErrNone) return err;
    }
    return kErrNone;
  }

  int RecordPhase(int64_t id, RadioPhase phase, const std::string& backup_file,
                  const std::string& backup, std::string& error) override {
    std::lock_guard lock(mutex_);
    return Write(
        Line({"phase", std::to_string(id), PhaseWord(phase), backup_file, BytesToHex(backup)}),
        error);
  }

  int RecordOutcome(int64_t id, Outcome outcome, const std::string& failure,
                    const std::string& ended, std::string& error) override {
    std::lock_guard lock(mutex_);
    // Dropped even if the outcome can only be kept for later. Flush may then mark the attempt
    // interrupted first, but it applies the kept lines afterwards, and the outcome line overwrites
    // that mark.
    live_.erase(id);
    return Write(Line({"outcome", std::to_string(id), OutcomeWord(outcome), failure, ended}),
                 error);
  }

  int RenewLeases(const std::string& bench, int64_t process, int64_t lease_until,
                  std::string& error) override {
    std::lock_guard lock(mutex_);
    renew_bench_ = bench;
    renew_process_ = process;
    // Stored before the server is tried, because Reachable may run Flush, which renews with this
    // length. It is a duration: a lease ending 60 seconds from now gives 60000.
    renew_ms_ = lease_until - LocalNowMs();
    // A lost server has its leases renewed first thing when it answers.
    if (!Reachable(error)) return kErrNone;
    // A connection lost during the renewal is no error here, as Flush renews after reconnecting.
    // Failure is reported when the server refuses the statement.
    if (RenewIn(error) || !lost_.empty()) return kErrNone;
    return kErrDeviceIo;
  }

  int DoneUnits(std::vector<std::string>& units, std::string& error) override {
    std::lock_guard lock(mutex_);
    units.clear();
    if (!Reachable(error)) {
      // There is no local copy to answer from, so unlike the recording calls this one fails while
      // the server is away.
      error = lost_;
      return kErrDeviceUnavailable;
    }
    Result r =
        Query("SELECT DISTINCT unit FROM attempts WHERE job = $1 AND outcome = 'ok'", {P(job_)});
    if (!Check(r, error)) return kErrDeviceIo;
    for (int i = 0; i < r.Rows(); ++i) units.push_back(r.Text(i, 0));
    return kErrNone;
  }

  int ReadJob(std::vector<LedgerUnit>& units, std::vector<Attempt>& attempts,
              std::string& error) override {
    std::lock_guard lock(mutex_);
    if (!Reachable(error)) {
      error = lost_;
      return kErrDeviceUnavailable;
    }
    // One snapshot for all reads in this transaction, so the units and attempts belong to the same
    // moment even while other benches are writing.
    bool ok = Begin(error, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    int64_t offset = 0;
    if (ok && job_.empty()) ok = FindJob(error);
    if (ok) {
      Result now = Query(std::string("SELECT ") + kServerNow, {});
      ok = Check(now, error) && now.Rows() == 1;
      // Local time minus server time. With 1000 here and 1300 there the offset is -300, and a
      // lease ending at 2300 on the server ends at 2000 here: 1000 ms ahead on both clocks.
      if (ok) offset = LocalNowMs() - now.Int(0, 0);
    }
    ok = ok && ReadUnits(job_, units, error) && ReadAttempts("", attempts, error);
    if (!Finish(ok, error)) return kErrDeviceIo;
    // Leases in this machine's time, as the caller compares them.
    for (Attempt& a : attempts) a.lease_until += offset;
    return kErrNone;
  }

 private:
  std::string Where() const {
    // Without a host name from libpq the text says "localhost". The port is added when it is not
    // PostgreSQL's usual 5432, as in "db1:6000".
    const char* host = conn_ != nullptr ? PQhost(conn_) : nullptr;
    std::string where = host != nullptr && host[0] != '\0' ? host : "localhost";
    const char* port = conn_ != nullptr ? PQport(conn_) : nullptr;
    if (port != nullptr && port[0] != '\0' && std::string(port) != "5432")
      where += ":" + std::string(port);
    return WithoutSecrets(where, conninfo_);
  }
  std::string Reason() const {
    // A null connection means that libpq could not allocate one, so there is no message to ask
    // for.
    return WithoutSecrets(ReasonOf(conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory"),
                          conninfo_);
  }

  // Notes a lost connection; true when it is. A failed statement tells by
  // its state: none (libpq's own failure), or a connection or shutdown class.
  bool LostNow(const PGresult* failed = nullptr) {
    if (PQstatus(conn_) == CONNECTION_OK && failed != nullptr) {
      const char* state = PQresultErrorField(failed, PG_DIAG_SQLSTATE);
      std::string_view code = state != nullptr ? state : "";
      // For example 23505, a duplicate key, is a plain statement error and returns false, while
      // 57P01, sent when an administrator shuts the server down, counts as lost even though the
      // socket still looks open.
      if (!code.empty() && code.substr(0, 2) != "08" && code.substr(0, 3) != "57P") return false;
    } else if (PQstatus(conn_) == CONNECTION_OK) {
      return false;
    }
    std::string reason = failed != nullptr ? PQresultErrorMessage(failed) : PQerrorMessage(conn_);
    lost_ = "ledger unreachable: " + Where() + ": " + WithoutSecrets(ReasonOf(reason), conninfo_) +
            "; retrying";
    // Reachable does not reconnect before this moment, so callers in between get their answer at
    // once instead of waiting for a connection timeout.
    next_try_ = Clock::now() + kRetry;
    return true;
  }

  bool Check(const Result& r, std::string& error) {
    // A failure leaves its mark in lost_ when the connection is gone. Callers rely on that: after
    // a false result, an empty lost_ means the server itself refused the statement.
    if (r.Ok()) return true;
    if (!LostNow(r.res)) {
      error = "the ledger " + Where() + ": " +
              WithoutSecrets(ReasonOf(PQresultErrorMessage(r.res)), conninfo_);
    } else {
      error = lost_;
    }
    return false;
  }

  Result Query(const std::string& sql, const std::vector<Param>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Param& p : params) {
      // These point into params, which outlives the call, so nothing is copied. The length matters
      // for binary values; libpq reads text up to its closing zero.
      values.push_back(p.null ? nullptr : p.value.data());
      lengths.push_back(static_cast<int>(p.value.size()));
      formats.push_back(p.binary ? 1 : 0);
    }
    const int count = static_cast<int>(params.size());
    if (params.empty()) return Result(PQexec(conn_, sql.c_str()));
    // A statement with parameters is prepared once per session and kept.
    auto at = prepared_.find(sql);
    if (at == prepared_.end()) {
      // The map only grows during a session, so its size gives an unused name: lmr1, lmr2 and so
      // on.
      std::string name = "lmr" + std::to_string(prepared_.size() + 1);
      Result made(PQprepare(conn_, name.c_str(), sql.c_str(), count, nullptr));
      // The failed result goes back for Check to judge, and the name is not remembered, so the
      // next call prepares the statement again.
      if (!made.Ok()) return made;
      at = prepared_.emplace(sql, std::move(name)).first;
    }
    // The final 0 asks for results as text, which Result::Int parses.
    return Result(PQexecPrepared(conn_, at->second.c_str(), count, values.data(), lengths.data(),
                                 formats.data(), 0));
  }

  bool Run(const std::string& sql, const std::vector<Param>& params, std::string& error) {
    Result r = Query(sql, params);
    return Check(r, error);
  }

  bool Begin(std::string& error, const char* how = "BEGIN") { return Run(how, {}, error); }

  bool Finish(bool ok, std::string& error) {
    // COMMIT is sent only if every step before it worked; its own failure makes the whole
    // transaction fail.
    if (ok && Run("COMMIT", {}, error)) return true;
    // Leaves the connection ready for the next BEGIN. On a broken connection the server drops the
    // transaction by itself. The rollback's own error is set aside so that the caller sees the
    // first one.
    if (PQstatus(conn_) == CONNECTION_OK) {
      std::string ignored;
      Run("ROLLBACK", {}, ignored);
    }
    return false;
  }

  int Unreachable(ClaimResult& result, std::string& error) {
    // A lost server is an answer, not a failure: the return value is kErrNone, and error carries
    // the text to show.
    result = ClaimResult::Unreachable;
    error = lost_;
    return kErrNone;
  }

  // True when the server answers and holds every change kept here. A lost
  // server is asked again at most once a second.
  bool Reachable(std::string& error) {
    // With the connection up but lines in pending_, this falls through to Flush. That is how lines
    // taken over from gone processes reach the server at the first call.
    if (lost_.empty() && PQstatus(conn_) == CONNECTION_OK && pending_.empty()) return true;
    if (!lost_.empty() || PQstatus(conn_) != CONNECTION_OK) {
      if (Clock::now() < next_try_) return false;
      PQreset(conn_);
      prepared_.clear();  // they went with the old session
      // Without a statement to judge, this looks at the connection alone. If the reset failed, it
      // also sets the time of the next try.
      if (LostNow()) return false;
      lost_.clear();
      // The waiting time Claim uses: until a full lease length has passed since reconnecting, it
      // treats no lease as lapsed.
      trust_leases_ = Clock::now() + std::chrono::milliseconds(kLeaseMs);
    }
    return Flush(error);
  }

  // Writes the changes kept while the server was lost, in one transaction:
  // first this process's leases, then what its radios did meanwhile.
  bool Flush(std::string& error) {
    // A negative renew_ms_ means that no renewal was ever asked for, so there is no length to
    // renew with. Renewing comes before the rest so that this process's attempts have their leases
    // again when the transaction commits.
    bool ok = Begin(error) && (renew_ms_ < 0 || RenewIn(error));
    if (ok && renew_process_ != 0) {
      // A claim whose commit went unanswered was never begun on a radio.
      std::string ids = "{";
      for (int64_t id : live_) ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
      ok = Run(std::string("UPDATE attempts SET outcome = $1, failure = $2, ended = ") +
                   kServerTime +
                   " WHERE job = $3 AND bench = $4 AND process = $5 AND outcome = '' AND NOT "
                   "(id = ANY ($6::bigint[]))",
               {P(OutcomeWord(Outcome::Interrupted)), P(kInterruptedText), P(job_), P(renew_bench_),
                P(renew_process_), P(ids + "}")},
               error);
    }
    // Oldest first, so that a later phase of the same attempt overwrites an earlier one. After the
    // first failure the rest are skipped.
    for (const std::string& line : pending_) ok = ok && Apply(line, error);
    if (!Finish(ok, error)) return false;
    // Lines and files go only after the commit. A failed flush has returned above with all of them
    // in place for the next try.
    pending_.clear();
    std::error_code ignored;
    std::filesystem::remove(pending_path_, ignored);
    for (const std::string& file : adopted_) std::filesystem::remove(file, ignored);
    adopted_.clear();
    return true;
  }

  // A change goes to the server, or to the pending file while it is lost.
  int Write(const std::string& line, std::string& error) {
    // Reachable sends the kept lines first, so this change does not overtake an older one.
    if (Reachable(error)) {
      if (Apply(line, error)) return kErrNone;
      // The server answered and refused the change. Keeping it would only have it refused again,
      // so it is an error now.
      if (lost_.empty()) return kErrDeviceIo;
    } else if (lost_.empty()) {
      return kErrDeviceIo;
    }
    // The change may have reached the server before the connection broke. Phase and outcome lines,
    // the two kinds written here, set fixed values by id, so applying one twice gives the same
    // row.
    return Keep(line, error);
  }

  int Keep(const std::string& line, std::string& error) {
    // The file comes before the list in memory, so a change counted as kept is on disk even if
    // this process ends before the server is back.
    if (int err = AppendDurably(pending_path_, line + "\n"); err != kErrNone) {
      error = "cannot keep the ledger's changes in " + pending_path_ + " while " + lost_ + " (" +
              ErrorWords(err) + ")";
      return err;
    }
    pending_.push_back(line);
    // The change is kept, so the caller sees success, without the text of the lost connection.
    error.clear();
    return kErrNone;
  }

  bool Apply(const std::string& line, std::string& error) {
    // Takes lines written by this process and by earlier ones. The number of fields is checked
    // with the kind, so the indexes below stay within the line.
    std::vector<std::string> f = Fields(line);
    if (f[0] == "phase" && f.size() == 5) {
      // A phase without backup bytes leaves the stored backup and its file name as they are, so
      // later phases do not wipe what an earlier one recorded.
      if (f[4].empty())
        return Run("UPDATE attempts SET phase = $1 WHERE id = $2", {P(f[2]), P(Number(f[1]))},
                   error);
      return Run("UPDATE attempts SET phase = $1, backup_file = $2, backup = $3 WHERE id = $4",
                 {P(f[2]), P(f[3]), Bytes(HexToBytes(f[4])), P(Number(f[1]))}, error);
    }
    if (f[0] == "outcome" && f.size() == 5) {
      return Run("UPDATE attempts SET outcome = $1, failure = $2, ended = $3 WHERE id = $4",
                 {P(f[2]), P(f[3]), P(f[4]), P(Number(f[1]))}, error);
    }
    if (f[0] == "attempt" && f.size() == 16) {
      Attempt a;
      a.unit = f[1];
      a.port = f[2];
      a.bench = f[3];
      a.process = Number(f[4]);
      a.radio_type = f[5].empty() ? 0 : f[5][0];
      a.radio_name = f[6];
      a.image_sha256 = f[7];
      a.backup_file = f[8];
      a.backup = HexToBytes(f[9]);
      a.phase = PhaseFromWord(f[10]).value_or(RadioPhase::Identify);
      a.outcome = OutcomeFromWord(f[11]);
      a.failure = f[12];
      a.started = f[13];
      a.ended = f[14];
      // The lease counts from the moment the line is applied, not from when it was written. The
      // new id stays in the local attempt, as a kept line has nobody waiting for it.
      return Insert(a, Number(f[15]), error);
    }
    // Inside Flush this fails the whole transaction, so the changes before this line are rolled
    // back too.
    error = "the ledger's pending file " + pending_path_ + " holds a line it did not write";
    return false;
  }

  bool Insert(Attempt& a, int64_t lease_ms, std::string& error) {
    // lease_ms is a length, added to the server's clock. The job comes from job_, not from the
    // attempt, so a job must be open. The id the server gives out is put into the attempt once the
    // row is in.
    Result r = Query(
        std::string("INSERT INTO attempts (job, unit, port, bench, process, radio_type, "
                    "radio_name, image_sha256, backup_file, backup, phase, outcome, failure, "
                    "started, ended, lease_until) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
                    "$10, $11, $12, $13, $14, $15, ") +
            kServerNow + " + $16) RETURNING id",
        {P(job_), P(a.unit), P(a.port), P(a.bench), P(a.process), P(TypeText(a.radio_type)),
         P(a.radio_name), P(a.image_sha256), P(a.backup_file), Bytes(a.backup),
         P(PhaseWord(a.phase)), P(OutcomeWord(a.outcome)), P(a.failure), P(a.started), P(a.ended),
         P(lease_ms)});
    if (!Check(r, error) || r.Rows() != 1) return false;
    a.id = r.Int(0, 0);
    return true;
  }

  bool RenewIn(std::string& error) {
    // Touches only attempts of this bench and process that have not ended, so one lease length
    // covers all ports of the process. Matching no row is not an error.
    return Run(std::string("UPDATE attempts SET lease_until = ") + kServerNow +
                   " + $1 WHERE job = $2 AND bench = $3 AND process = $4 AND outcome = ''",
               {P(renew_ms_), P(job_), P(renew_bench_), P(renew_process_)}, error);
  }

  // A status report opens no job: the job of the manifest it names.
  bool FindJob(std::string& error) {
    Result r = Query("SELECT job FROM ledger_jobs WHERE manifest_sha256 = $1 LIMIT 1",
                     {P(manifest_sha256_)});
    if (!Check(r, error)) return false;
    // No such job is not an error: job_ stays empty, and ReadJob then finds no units or attempts
    // to report.
    if (r.Rows() == 1) job_ = r.Text(0, 0);
    return true;
  }

  bool ReadUnits(const std::string& job, std::vector<LedgerUnit>& units, std::string& error) {
    // Starts from an empty list, whereas ReadAttempts adds to what the caller passes.
    units.clear();
    Result r = Query("SELECT unit, image_sha256 FROM ledger_units WHERE job = $1 ORDER BY position",
                     {P(job)});
    if (!Check(r, error)) return false;
    for (int i = 0; i < r.Rows(); ++i) units.push_back({r.Text(i, 0), r.Text(i, 1)});
    return true;
  }

  // Every attempt of the job, or of one unit, oldest first.
  bool ReadAttempts(const std::string& unit, std::vector<Attempt>& attempts, std::string& error) {
    // An empty unit name asks for the whole job. Claim uses both forms: all attempts for the first
    // look, one unit's after locking it.
    Result r = unit.empty() ? Query(std::string("SELECT ") + kAttemptColumns +
                                        " FROM attempts WHERE job = $1 ORDER BY id",
                                    {P(job_)})
                            : Query(std::string("SELECT ") + kAttemptColumns +
                                        " FROM attempts WHERE job = $1 AND unit = $2 ORDER BY id",
                                    {P(job_), P(unit)});
    if (!Check(r, error)) return false;
    for (int i = 0; i < r.Rows(); ++i) attempts.push_back(AttemptAt(r, i));
    return true;
  }

  // The same device name on two benches is two ports.
  static std::string Qualified(const std::string& bench, const std::string& port) {
    // The line break keeps the parts apart: bench "a" with port "bc" and bench "ab" with port "c"
    // would otherwise both read "abc".
    return bench + '\n' + port;
  }

  PGconn* conn_ = nullptr;
  std::string conninfo_;
  std::string manifest_sha256_;  // of the manifest named, for a report that opens no job
  std::string job_;
  std::string pending_path_;          // this process's changes the server has not taken
  std::vector<std::string> adopted_;  // such files of gone processes, taken over
  std::vector<std::string> pending_;  // their lines, oldest first
  // Empty while the server is thought reachable. Besides being the text shown, it is the test that
  // tells a lost server from a refused statement.
  std::string lost_;                  // "ledger unreachable: ..." while it is
  Clock::time_point next_try_{};
  // Begins at the clock's zero, so leases count from the first connection on; a reconnect moves it
  // ahead.
  Clock::time_point trust_leases_{};             // leases lapse from then on
  std::set<int64_t> live_;                       // attempts claimed here and not ended
  std::map<std::string, std::string> prepared_;  // statement text to its name in this session
  std::string renew_bench_;
  // 0 until the first claim or renewal; until then Flush has no attempts of this process to close.
  int64_t renew_process_ = 0;
  int64_t renew_ms_ = -1;  // the lease last asked for, from now
  std::mutex mutex_;       // one transaction at a time on the connection
};

// The pending files of this bench's processes that are gone, and their lines.
void AdoptPending(const std::string& dir, const std::string& prefix, const std::string& own,
                  std::vector<std::string>& files, std::vector<std::string>& lines) {
  std::vector<DirEntryInfo> entries;
  // A directory that cannot be read gives nothing to take over; opening the ledger goes on without
  // it.
  if (ReadDirectory(dir.empty() ? "." : dir, entries) != kErrNone) return;
  for (const DirEntryInfo& entry : entries) {
    if (!entry.is_regular || entry.name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = (dir.empty() ? "" : dir + "/") + entry.name;
    // What follows the prefix is the process id. A file whose process still runs is left to it,
    // since that process will send the lines itself.
    if (path == own || ProcessRunning(Number(entry.name.substr(prefix.size())))) continue;
    std::string text;
    if (ReadExactFile(path, text, kJournalCap) != kErrNone) continue;
    // Listed even if it holds no complete line, so that the next flush removes it as well.
    files.push_back(path);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) break;  // a line cut off by a crash was never kept
      if (end > at) lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
  }
}

}  // namespace

// The same manifest and template give the same name on each bench, which is how benches meet in
// one job. The name is 16 hex digits, a dash and 16 more, 33 characters in all.
std::string PostgresJobName(const LedgerJob& job) {
  return job.manifest_sha256.substr(0, 16) + "-" + job.template_sha256.substr(0, 16);
}

std::unique_ptr<Ledger> OpenPostgresLedger(const std::string& conninfo,
                                           const std::string& manifest_path, std::string& error) {
  // Checked before any file is read or connection made.
  if (std::string fault = ConnectionStringFault(conninfo); !fault.empty()) {
    error = fault;
    return nullptr;
  }
  std::filesystem::path manifest(manifest_path);
  std::string dir = manifest.parent_path().string();
  // Manifest jobs/fleet.csv on host bench-1 in process 412 gives jobs/fleet.pending-bench-1-412.
  // The host is part of the name because a process id means something only on its own machine.
  std::string prefix = manifest.stem().string() + ".pending-" + SafeName(HostName()) + "-";
  std::string own = (dir.empty() ? "" : dir + "/") + prefix + std::to_string(OwnProcessId());
  std::vector<std::string> adopted, lines;
  AdoptPending(dir, prefix, own, adopted, lines);
  std::string manifest_bytes;
  std::string manifest_sha256;
  // An unreadable manifest is not an error here. The hash serves FindJob, for a report that opens
  // no job; OpenJob takes its hashes from the job it is given.
  if (ReadExactFile(manifest_path, manifest_bytes, kTextFileCap) == kErrNone)
    manifest_sha256 = Sha256Hex(manifest_bytes);
  auto ledger = std::make_unique<PostgresLedger>(conninfo, manifest_sha256, own, adopted, lines);
  // The tables must exist before the ledger is handed out. On failure the object is destroyed,
  // which closes the connection, and the files taken over stay on disk for the next start.
  if (!ledger->Connect(error) || !ledger->CreateTables(error)) return nullptr;
  return ledger;
}

}  // namespace lmr
