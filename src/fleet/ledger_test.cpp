/*
 * Runs the SQLite store through the Ledger interface as several jobs would use it, and checks
 * PartlyWritten on rows built in memory. The store tests take a LedgerFile, open one or more
 * connections on its path with the three-unit job recorded, and claim with requests made by Radio.
 * Whether a claim is live rests on the process id and on leases set against the fixed kNow. A
 * second connection, forked children and a process id that does not run play the other jobs.
 */
#include "fleet/ledger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/process.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

// Radio puts the lease's end 30000 ms after this instant, at 1'800'000'030'000, and callers pass
// the same instant as now_ms, so a lease does not run out however long a test takes.
constexpr int64_t kNow = 1'800'000'000'000;
constexpr int64_t kGonePid = 0x7ffffff0;  // above any pid the system gives

LedgerJob ThreeUnits() {
  return {"fleet.csv", "m-sha", "t-sha", {{"A-01", "s1"}, {"A-02", "s2"}, {"A-03", "s3"}}};
}

// The default process is the test itself, which is running, so its claims count as live. With
// kGonePid the same request leaves a claim that the next one finds abandoned, although its lease
// still holds.
ClaimRequest Radio(const std::string& port, const std::string& name,
                   int64_t process = OwnProcessId()) {
  return {.port = port,
          .bench = HostName(),
          .process = process,
          .radio_type = 'N',
          .radio_name = name,
          .now = "2027-01-15T08:00:00.000Z",
          .now_ms = kNow,
          .lease_until = kNow + kLeaseMs};
}

// dir must stay declared before path, which is built from it. Open may be called repeatedly: each
// call gives another connection to the same file and records the same job again.
struct LedgerFile {
  TempDirectory dir;
  std::string path = dir.path + "/fleet.ledger";

  std::unique_ptr<Ledger> Open() {
    std::string error;
    std::unique_ptr<Ledger> ledger = OpenSqliteLedger(path, error);
    EXPECT_NE(ledger, nullptr) << error;
    bool created = false;
    if (ledger) {
      EXPECT_EQ(ledger->OpenJob(ThreeUnits(), created, error), 0) << error;
    }
    return ledger;
  }
};

// Gives "" for a claim that took no unit, so a caller compares one string in either case. InHand
// is an answer and not an error: Claim still returns 0 for it.
std::string ClaimUnit(Ledger& ledger, const ClaimRequest& request, ClaimResult expected,
                      int64_t* id = nullptr) {
  ClaimResult result;
  Attempt attempt;
  std::string error;
  EXPECT_EQ(ledger.Claim(request, result, attempt, error), 0) << error;
  EXPECT_EQ(result, expected);
  if (id != nullptr) *id = attempt.id;
  return result == ClaimResult::Claimed ? attempt.unit : "";
}

TEST(LedgerTest, TwoConnectionsNeverClaimOneUnitTwice) {
  LedgerFile file;
  auto first = file.Open();
  auto second = file.Open();
  std::string error;
  int64_t id = 0;
  EXPECT_EQ(ClaimUnit(*first, Radio("/dev/a", "R1"), ClaimResult::Claimed, &id), "A-01");
  EXPECT_EQ(ClaimUnit(*second, Radio("/dev/b", "R2"), ClaimResult::Claimed), "A-02");
  EXPECT_EQ(ClaimUnit(*first, Radio("/dev/c", "R3"), ClaimResult::Claimed), "A-03");
  // All three units are held by this running process under valid leases and none is done, so the
  // fourth radio is told InHand and not AllDone.
  EXPECT_EQ(ClaimUnit(*second, Radio("/dev/d", "R4"), ClaimResult::InHand), "");
  ASSERT_EQ(first->RecordPhase(id, RadioPhase::Backup, "/b/R1.cln", std::string(1024, 'x'), error),
            0);
  ASSERT_EQ(first->RecordOutcome(id, Outcome::Ok, "", "2027-01-15T08:01:00.000Z", error), 0);

  std::vector<LedgerUnit> units;
  std::vector<Attempt> attempts;
  // Reading through the other connection shows that what first recorded has reached the shared
  // file.
  ASSERT_EQ(second->ReadJob(units, attempts, error), 0) << error;
  ASSERT_EQ(units.size(), 3u);
  ASSERT_EQ(attempts.size(), 3u);
  EXPECT_EQ(attempts[0].image_sha256, "s1");
  EXPECT_EQ(attempts[0].backup_file, "/b/R1.cln");
  EXPECT_EQ(attempts[0].outcome, Outcome::Ok);
  std::vector<UnitStanding> standings = UnitStandings(units, attempts, HostName(), kNow);
  EXPECT_EQ(standings[0].state, UnitState::Done);
  EXPECT_EQ(standings[1].state, UnitState::InHand);
  std::vector<std::string> done;
  ASSERT_EQ(second->DoneUnits(done, error), 0) << error;
  EXPECT_EQ(done, std::vector<std::string>{"A-01"});
}

// Jobs started together race to set up a new ledger: each gets it.
TEST(LedgerTest, JobsStartingTogetherAllOpenANewLedger) {
  // The race depends on timing, so it is run 40 times with six processes each, on a new file every
  // round.
  for (int round = 0; round < 40; ++round) {
    LedgerFile file;
    std::vector<pid_t> jobs;
    for (int n = 0; n < 6; ++n) {
      const pid_t pid = fork();
      if (pid == 0) {
        std::string error;
        std::unique_ptr<Ledger> ledger = OpenSqliteLedger(file.path, error);
        bool created = false;
        ClaimResult result;
        Attempt attempt;
        // The claim's result is left unchecked: six children share three units, and one that has
        // exited leaves an abandoned claim another may take, so who gets a unit varies. Only an
        // error from a call fails the child.
        const bool ok =
            ledger && ledger->OpenJob(ThreeUnits(), created, error) == 0 &&
            ledger->Claim(Radio("/dev/" + std::to_string(n), "R"), result, attempt, error) == 0;
        if (!ok) fprintf(stderr, "%s\n", error.c_str());
        // _exit ends the child without running destructors or exit handlers, so it neither
        // destroys the file object that belongs to the parent nor goes on with the loop and the
        // other tests.
        _exit(ok ? 0 : 1);
      }
      jobs.push_back(pid);
    }
    for (const pid_t pid : jobs) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
  }
}

TEST(LedgerTest, AnAbandonedClaimIsInterruptedAndGoesFirstToTheSameRadio) {
  struct Case {
    const char* port;
    const char* name;
    const char* gets;
  };
  // At the last claim A-01 has failed, A-02 is abandoned and A-03 is untouched. Only R1 on /dev/a
  // matches the abandoned attempt in both port and identity and gets A-02; a change of either
  // gives A-01, the first unit to do, since a failed unit may be tried again.
  for (Case c :
       {Case{"/dev/a", "R1", "A-02"}, Case{"/dev/b", "R1", "A-01"}, Case{"/dev/a", "R9", "A-01"}}) {
    LedgerFile file;
    auto ledger = file.Open();
    std::string error;
    int64_t first = 0;
    ASSERT_EQ(ClaimUnit(*ledger, Radio("/dev/z", "R0"), ClaimResult::Claimed, &first), "A-01");
    // A process that died while writing A-02 into R1 on /dev/a.
    ASSERT_EQ(ClaimUnit(*ledger, Radio("/dev/a", "R1", kGonePid), ClaimResult::Claimed), "A-02");
    // A-01 fails only after A-02 is claimed; failed earlier, it would have been to do again and
    // the second claim would have taken it.
    ASSERT_EQ(ledger->RecordOutcome(first, Outcome::Failed, "no answer", "t", error), 0);
    EXPECT_EQ(ClaimUnit(*ledger, Radio(c.port, c.name), ClaimResult::Claimed), c.gets)
        << c.port << " " << c.name;
    std::vector<LedgerUnit> units;
    std::vector<Attempt> attempts;
    ASSERT_EQ(ledger->ReadJob(units, attempts, error), 0);
    // The abandoned row is marked in all three cases, also when the new claim takes A-01 instead.
    EXPECT_EQ(attempts[1].outcome, Outcome::Interrupted);
    EXPECT_EQ(attempts[1].failure, kInterruptedText);
  }
}

TEST(LedgerTest, PartlyWrittenRadiosAreThoseStoppedOnceTheSendBegan) {
  auto attempt = [](const char* name, RadioPhase phase, Outcome outcome) {
    Attempt a;
    a.unit = "U";
    a.port = "/dev/a";
    a.radio_type = 'N';
    a.radio_name = name;
    a.phase = phase;
    a.outcome = outcome;
    a.lease_until = kNow + kLeaseMs;
    return a;
  };
  std::vector<Attempt> attempts = {
      attempt("R1", RadioPhase::Write, Outcome::Cancelled),
      attempt("R2", RadioPhase::Backup, Outcome::Failed),
      attempt("R3", RadioPhase::Write, Outcome::Failed),
      attempt("R3", RadioPhase::Verify, Outcome::Ok),
      attempt("R4", RadioPhase::Verify, Outcome::Interrupted),
  };
  // R1 and R4 stopped in Write or later. R2 failed in Backup, before the send, and the failure of
  // R3 is cleared by its later ok on the same port.
  std::vector<const Attempt*> partly = PartlyWritten(attempts, HostName(), kNow);
  ASSERT_EQ(partly.size(), 2u);
  EXPECT_EQ(partly[0]->radio_name, "R1");
  EXPECT_EQ(partly[1]->radio_name, "R4");
}

TEST(LedgerTest, ALedgerThatIsNoPlainFileIsRefusedInWords) {
  TempDirectory dir;
  std::string target = dir.Touch("elsewhere");
  ASSERT_EQ(symlink(target.c_str(), (dir.path + "/link.ledger").c_str()), 0);
  ASSERT_EQ(mkfifo((dir.path + "/fifo.ledger").c_str(), 0600), 0);
  ASSERT_EQ(symlink(target.c_str(), (dir.path + "/wal.ledger-wal").c_str()), 0);
  struct Case {
    const char* name;
    const char* says;
  };
  // For wal.ledger the main file does not exist; the link is at the name SQLite gives its
  // write-ahead log, path plus "-wal", so that name has to be checked too.
  for (Case c :
       {Case{"link.ledger", "link"}, Case{"fifo.ledger", "pipe"}, Case{"wal.ledger", "link"}}) {
    std::string error;
    EXPECT_EQ(OpenSqliteLedger(dir.path + "/" + c.name, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace lmr
