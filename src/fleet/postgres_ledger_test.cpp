#include "fleet/postgres_ledger.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/process.h"
#include "testing/child_process.h"
#include "testing/postgres_server.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

constexpr int64_t kNow = 1'800'000'000'000;  // the benches' clock; leases run on the server's

LedgerJob Units(int count, const std::string& template_sha = "t-sha") {
  LedgerJob job{"fleet.csv", "m-sha-of-the-manifest", template_sha, {}};
  for (int i = 1; i <= count; ++i)
    job.units.push_back({"A-" + std::to_string(100 + i).substr(1), "img-" + std::to_string(i)});
  return job;
}

ClaimRequest Radio(const std::string& bench, const std::string& port,
                   int64_t process = OwnProcessId(), int64_t lease_ms = kLeaseMs) {
  return {.port = port,
          .bench = bench,
          .process = process,
          .radio_type = 'N',
          .radio_name = "LMR-24",
          .now = "2027-01-15T08:00:00.000Z",
          .now_ms = kNow,
          .lease_until = kNow + lease_ms};
}

int64_t GonePid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

class PostgresLedgerTest : public ::testing::Test {
 protected:
  std::unique_ptr<Ledger> Open(const LedgerJob& job = Units(3)) {
    std::string error;
    std::unique_ptr<Ledger> ledger = OpenPostgresLedger(conninfo_, manifest_, error);
    EXPECT_NE(ledger, nullptr) << error;
    bool created = false;
    if (ledger) {
      EXPECT_EQ(ledger->OpenJob(job, created, error), 0) << error;
    }
    return ledger;
  }

  Attempt Claim(Ledger& ledger, const ClaimRequest& request, ClaimResult expected) {
    ClaimResult result{};
    Attempt attempt;
    std::string error;
    EXPECT_EQ(ledger.Claim(request, result, attempt, error), 0) << error;
    EXPECT_EQ(result, expected) << error;
    return attempt;
  }

  std::vector<Attempt> Attempts(Ledger& ledger) {
    std::vector<LedgerUnit> units;
    std::vector<Attempt> attempts;
    std::string error;
    EXPECT_EQ(ledger.ReadJob(units, attempts, error), 0) << error;
    return attempts;
  }

  PostgresServer server_;
  std::string conninfo_ = server_.CreateDatabase("fleet");
  TempDirectory dir_;
  std::string manifest_ = dir_.path + "/fleet.csv";
};

TEST_F(PostgresLedgerTest, BenchesJoinOneJobAndAnotherTemplateIsRefused) {
  std::string error;
  bool created = false;
  auto first = OpenPostgresLedger(conninfo_, manifest_, error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_EQ(first->OpenJob(Units(3), created, error), 0) << error;
  EXPECT_TRUE(created);
  auto second = OpenPostgresLedger(conninfo_, manifest_, error);
  ASSERT_NE(second, nullptr) << error;
  ASSERT_EQ(second->OpenJob(Units(3), created, error), 0) << error;
  EXPECT_FALSE(created);

  std::string job = PostgresJobName(Units(3));
  EXPECT_NE(second->OpenJob(Units(3, "other-template"), created, error), 0);
  EXPECT_NE(error.find("job " + job), std::string::npos) << error;
  LedgerJob other_images = Units(3);
  other_images.units[1].image_sha256 = "img-other";
  EXPECT_NE(second->OpenJob(other_images, created, error), 0);
  EXPECT_NE(error.find("other images"), std::string::npos) << error;
}

// Three benches of four ports each take the twelve units at once: each unit
// is claimed by exactly one port, and every port ends knowing all are done.
TEST_F(PostgresLedgerTest, ConcurrentBenchesClaimEachUnitOnce) {
  constexpr int kBenches = 3, kPorts = 4;
  LedgerJob job = Units(12);
  std::vector<std::unique_ptr<Ledger>> benches;
  for (int b = 0; b < kBenches; ++b) benches.push_back(Open(job));
  std::vector<std::thread> ports;
  std::mutex mutex;
  std::vector<std::string> errors;
  for (int b = 0; b < kBenches; ++b) {
    for (int p = 0; p < kPorts; ++p) {
      ports.emplace_back([&, b, p] {
        std::string bench = "BENCH-" + std::to_string(b);
        for (int tries = 0; tries < 10000; ++tries) {
          ClaimResult result{};
          Attempt attempt;
          std::string error;
          int err = benches[b]->Claim(Radio(bench, "/dev/ttyUSB" + std::to_string(p)), result,
                                      attempt, error);
          if (err == 0 && result == ClaimResult::Claimed)
            err = benches[b]->RecordOutcome(attempt.id, Outcome::Ok, "", "t", error);
          if (err != 0) {
            std::lock_guard lock(mutex);
            errors.push_back(error);
            return;
          }
          if (result == ClaimResult::AllDone) return;
        }
      });
    }
  }
  for (std::thread& port : ports) port.join();
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::map<std::string, int> claims;
  for (const Attempt& a : Attempts(*benches[0])) {
    ++claims[a.unit];
    EXPECT_EQ(a.outcome, Outcome::Ok) << a.unit;
  }
  EXPECT_EQ(claims.size(), 12u);
  for (const auto& [unit, count] : claims) EXPECT_EQ(count, 1) << unit;
}

// A unit whose row another bench holds locked (in the middle of its claim)
// is passed over at once, never waited for.
TEST_F(PostgresLedgerTest, AClaimDoesNotWaitForAnotherBenchsLock) {
  auto ledger = Open();
  ChildProcess holder;
  ASSERT_EQ(StartChild({"psql", "-X", "-q", conninfo_, "-c",
                        "BEGIN; SELECT 1 FROM ledger_units WHERE unit = 'A-01' FOR UPDATE; "
                        "SELECT pg_sleep(20)"},
                       holder),
            0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string sleeping;
  while (sleeping != "1\n" && std::chrono::steady_clock::now() < deadline) {
    std::string command = "psql -X -q -At '" + conninfo_ +
                          "' -c \"SELECT count(*) FROM pg_stat_activity WHERE wait_event = "
                          "'PgSleep'\"";
    std::FILE* out = popen(command.c_str(), "r");
    char line[64] = {};
    sleeping = out != nullptr && std::fgets(line, sizeof line, out) != nullptr ? line : "";
    if (out != nullptr) pclose(out);
  }
  ASSERT_EQ(sleeping, "1\n");
  EXPECT_EQ(Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB0"), ClaimResult::Claimed).unit, "A-02");
  StopChild(holder);
}

// An attempt whose lease lapsed (another bench), or whose process is gone
// (this bench), is interrupted by the next claim, which takes its unit; a
// live one on another bench is left alone.
TEST_F(PostgresLedgerTest, AbandonedAttemptsAreInterrupted) {
  auto ledger = Open();
  Attempt gone = Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB1", GonePid()), ClaimResult::Claimed);
  Attempt live = Claim(*ledger, Radio("BENCH-3", "/dev/ttyUSB0", 12345), ClaimResult::Claimed);
  Attempt lapsed =
      Claim(*ledger, Radio("BENCH-2", "/dev/ttyUSB0", 12345, -1000), ClaimResult::Claimed);
  EXPECT_EQ(gone.unit, "A-01");
  EXPECT_EQ(live.unit, "A-02");
  EXPECT_EQ(lapsed.unit, "A-03");

  Attempt next = Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB2"), ClaimResult::Claimed);
  Attempt again = Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB1"), ClaimResult::Claimed);
  EXPECT_EQ(next.unit, "A-01");
  EXPECT_EQ(again.unit, "A-03");
  Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB3"), ClaimResult::InHand);
  std::map<int64_t, Outcome> outcomes;
  for (const Attempt& a : Attempts(*ledger)) outcomes[a.id] = a.outcome;
  EXPECT_EQ(outcomes[lapsed.id], Outcome::Interrupted);
  EXPECT_EQ(outcomes[gone.id], Outcome::Interrupted);
  EXPECT_EQ(outcomes[live.id], Outcome::None);
}

// The server stops while a radio is under way: its phase and outcome are
// kept in a file beside the manifest, no claim is granted meanwhile, and all
// of it reaches the server once it is back.
TEST_F(PostgresLedgerTest, ChangesMadeWhileTheServerIsLostReachItLater) {
  conninfo_ = "postgresql://" + std::string(PostgresServer::kUser) +
              ":s3cret-pw@/fleet?host=" + server_.SocketDir();
  auto ledger = Open();
  Attempt attempt = Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB0"), ClaimResult::Claimed);
  server_.Stop();
  std::string error;
  EXPECT_EQ(
      ledger->RecordPhase(attempt.id, RadioPhase::Backup, "b.cln", std::string(1024, 'x'), error),
      0)
      << error;
  EXPECT_EQ(ledger->RecordOutcome(attempt.id, Outcome::Ok, "", "2027-01-15T08:01:00.000Z", error),
            0)
      << error;
  EXPECT_EQ(ledger->RenewLeases("BENCH-1", OwnProcessId(), kNow + kLeaseMs, error), 0) << error;
  std::string pending =
      dir_.path + "/fleet.pending-" + HostName() + "-" + std::to_string(OwnProcessId());
  EXPECT_TRUE(std::filesystem::exists(pending));

  ClaimResult result{};
  Attempt none;
  EXPECT_EQ(ledger->Claim(Radio("BENCH-1", "/dev/ttyUSB1"), result, none, error), 0);
  EXPECT_EQ(result, ClaimResult::Unreachable);
  EXPECT_EQ(error.rfind("ledger unreachable: " + server_.SocketDir() + ": ", 0), 0u) << error;
  EXPECT_NE(error.find("; retrying"), std::string::npos) << error;
  EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;

  server_.Start();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    ASSERT_EQ(ledger->Claim(Radio("BENCH-1", "/dev/ttyUSB1"), result, none, error), 0) << error;
    if (result == ClaimResult::Unreachable)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (result == ClaimResult::Unreachable && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(result, ClaimResult::Claimed);
  EXPECT_EQ(none.unit, "A-02");
  EXPECT_FALSE(std::filesystem::exists(pending));
  std::vector<Attempt> attempts = Attempts(*ledger);
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].outcome, Outcome::Ok);
  EXPECT_EQ(attempts[0].phase, RadioPhase::Backup);
  EXPECT_EQ(attempts[0].backup_file, "b.cln");
  std::vector<std::string> done;
  ASSERT_EQ(ledger->DoneUnits(done, error), 0) << error;
  EXPECT_EQ(done, std::vector<std::string>{"A-01"});
}

// What a process kept before it died is written by the next process of
// its bench.
TEST_F(PostgresLedgerTest, APendingFileOfAGoneProcessIsTakenOver) {
  auto ledger = Open();
  Attempt attempt = Claim(*ledger, Radio("BENCH-1", "/dev/ttyUSB0"), ClaimResult::Claimed);
  std::string left = dir_.path + "/fleet.pending-" + HostName() + "-" + std::to_string(GonePid());
  std::ofstream(left) << "outcome\t" << attempt.id << "\tfailed\tcancelled\\tlate\tT1\n"
                      << "outcome\t" << attempt.id << "\tcut off";
  ledger.reset();
  auto next = Open();
  Claim(*next, Radio("BENCH-1", "/dev/ttyUSB0"), ClaimResult::Claimed);
  std::vector<Attempt> attempts = Attempts(*next);
  ASSERT_FALSE(attempts.empty());
  EXPECT_EQ(attempts[0].outcome, Outcome::Failed);
  EXPECT_EQ(attempts[0].failure, "cancelled\tlate");
  EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
}  // namespace lmr
