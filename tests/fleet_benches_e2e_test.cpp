// Several benches on one job: three fleet programs, each with its own bench
// name and its own cable of simulated radios, sharing a ledger on a private
// PostgreSQL server.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "link/radio_sim_fixture.h"
#include "testing/child_process.h"
#include "testing/postgres_server.h"
#include "testing/temp_directory.h"
#include "tmux_session.h"

namespace lmr {
namespace {

using e2e::ReadFile;
using e2e::RunCommand;
using e2e::ShellQuote;

constexpr const char* kTemplate = LMR_SOURCE_DIR "/examples/fleet-dispatch.cln";
// Three cables of six radios make 18 for these 12 units, and any two benches could still supply
// all 12.
constexpr int kUnits = 12;
constexpr int kBenches = 3;

// Each test gets a ledger database, a temporary directory and a 12-unit manifest. StartRadios puts
// a bench's simulated radios on a port, StartJob runs a fleet program against that port, and Until
// polls the ledger while gathering job output in output_. Results are then checked from both
// sides: the attempts table and the image files the radios left behind.
class FleetBenchesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    std::string manifest = "unit,general.radio-name.value\n";
    for (int n = 1; n <= kUnits; ++n) {
      // Adding 100 and dropping the first digit pads to two places: 7 gives "107", then "U-07"; 12
      // gives "U-12". Every name is thus four characters long.
      std::string unit = "U-" + std::to_string(100 + n).substr(1);
      manifest += unit + "," + unit + "\n";
    }
    std::ofstream(dir_ + "/fleet.csv", std::ios::binary) << manifest;
  }
  void TearDown() override {
    // Runs before the members are destroyed, so jobs left by a failed ASSERT are stopped while
    // their server and radios still exist.
    for (ChildProcess& job : jobs_) StopChild(job);
  }

  // Bench n: six radios on a cable of its own, their new memories in
  // DIR/bench-n/; sim options pace them.
  std::string StartRadios(int n, std::vector<std::string> options) {
    std::string radios;
    for (int r = 1; r <= 6; ++r) radios += (r > 1 ? "," : "") + std::string("SHELF");
    std::string out = dir_ + "/bench-" + std::to_string(n);
    std::filesystem::create_directories(out);
    options.insert(options.begin(), {"--bench=" + radios, "--bench-dir=" + out});
    options.push_back(LMR_BINARY_DIR "/lmrconfig.INI");
    const std::string& port = sims_.emplace_back(options).port();
    // An ASSERT cannot be used in a function that returns a value, so a missing port is reported
    // and the test goes on.
    EXPECT_FALSE(port.empty());
    return port;
  }

  std::vector<std::string> JobArgs(int n, const std::string& port, bool status = false) const {
    std::string bench = "--bench-name=BENCH-" + std::to_string(n);
    if (status) return {LMR_PROGRAM, "--fleet-status=" + dir_ + "/fleet.csv", ledger_, bench};
    return {LMR_PROGRAM, "--fleet=" + dir_ + "/fleet.csv", kTemplate, "--ports=" + port, ledger_,
            bench};
  }
  void StartJob(int n, const std::string& port) {
    // Added before the start, so TearDown knows the job and jobs_.back() is the latest one.
    jobs_.emplace_back();
    ASSERT_EQ(StartChild(JobArgs(n, port), jobs_.back()), 0);
  }

  std::string Sql(const std::string& query) const {
    std::string out;
    // -X skips the user's psqlrc, and -At prints bare rows, each ending in a newline. Errors come
    // back as text in the result.
    RunCommand("psql -X -q -At " + ShellQuote(conninfo_) + " -c " + ShellQuote(query) + " 2>&1",
               &out);
    return out;
  }
  // Text that does not start with a number counts as 0, so a failed query reads as "not yet" in a
  // polling loop.
  int Count(const std::string& query) const { return std::atoi(Sql(query).c_str()); }

  // Waits, reading every job's output, until done() holds; false after a
  // minute. The lines read so far stay in output_.
  bool Until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      // Takes at most one line from each job per round, so no job's output is left unread while
      // another is busy.
      for (ChildProcess& job : jobs_) {
        std::string line;
        if (job.output_fd >= 0 && ReadChildLine(job, line, 50)) output_ += line + "\n";
      }
    }
    // One last look, since the condition may have come true during the final round of reads.
    return done();
  }

  // Every unit has exactly one attempt that ended ok, and the radios on the
  // cables took exactly as many images.
  void ExpectEachUnitProgrammedOnce() {
    // Both counts are needed: a unit programmed twice gives "12 13", a repeated unit with another
    // missing "11 12".
    EXPECT_EQ(Sql("SELECT count(DISTINCT unit) || ' ' || count(*) FROM attempts "
                  "WHERE outcome = 'ok'"),
              std::to_string(kUnits) + " " + std::to_string(kUnits) + "\n")
        << output_;
    int written = 0;
    for (int n = 1; n <= kBenches; ++n) {
      for (const auto& entry :
           std::filesystem::directory_iterator(dir_ + "/bench-" + std::to_string(n))) {
        // The comparison adds 1 for each image file and 0 for anything else.
        written += entry.path().extension() == ".cln";
      }
    }
    EXPECT_EQ(written, kUnits) << output_;
  }

  // Order matters: conninfo_ and ledger_ are built from server_, and dir_ from temp_.
  PostgresServer server_;
  std::string conninfo_ = server_.CreateDatabase("fleet");
  std::string ledger_ = "--ledger=" + server_.Url("fleet");
  TempDirectory temp_;
  const std::string dir_ = temp_.path;
  std::deque<SimulatedRadio> sims_;
  std::vector<ChildProcess> jobs_;
  std::string output_;
};

TEST_F(FleetBenchesE2e, ThreeBenchesProgramEachUnitOnce) {
  for (int n = 1; n <= kBenches; ++n) StartJob(n, StartRadios(n, {"--fast", "--bench-pause=100"}));
  for (ChildProcess& job : jobs_) EXPECT_EQ(WaitChild(job), 0);
  ExpectEachUnitProgrammedOnce();
  // Two benches alone could finish the job, so this count is what shows that the third took part.
  EXPECT_EQ(Count("SELECT count(DISTINCT bench) FROM attempts WHERE outcome = 'ok'"), kBenches);

  std::string status;
  EXPECT_EQ(RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" +
                           ShellQuote(dir_ + "/fleet.csv") + " " + ShellQuote(ledger_) + " 2>&1",
                       &status),
            0)
      << status;
  EXPECT_NE(status.find("12 of 12 done"), std::string::npos) << status;
  for (int n = 1; n <= kBenches; ++n)
    EXPECT_NE(status.find("BENCH-" + std::to_string(n)), std::string::npos) << status;
}

TEST_F(FleetBenchesE2e, ABenchKilledMidWriteLeavesItsUnitInterruptedAndTheOthersCarryOn) {
  // Bench 2's radios run at the line rate: its write lasts seconds.
  StartJob(2, StartRadios(2, {}));
  ASSERT_TRUE(Until([&] {
    // An empty outcome marks an attempt still open, so the kill lands during the write.
    return Count(
               "SELECT count(*) FROM attempts WHERE bench = 'BENCH-2' AND phase = 'write' AND "
               "outcome = ''") == 1;
  }));
  // SIGKILL cannot be caught, so the job has no chance to record an outcome.
  kill(jobs_.back().pid, SIGKILL);
  WaitChild(jobs_.back());
  std::string killed = Sql("SELECT unit FROM attempts WHERE bench = 'BENCH-2'");
  // Four characters and a newline: this also proves that bench 2 had exactly one attempt.
  ASSERT_EQ(killed.size(), 5u) << killed;
  killed.pop_back();

  StartJob(1, StartRadios(1, {"--fast", "--bench-pause=100"}));
  StartJob(3, StartRadios(3, {"--fast", "--bench-pause=100"}));
  ASSERT_TRUE(Until([&] {
    return Count("SELECT count(*) FROM attempts WHERE outcome = 'ok'") == kUnits - 1;
  })) << output_;
  // Asked from bench 2's own machine, its job is known to be gone.
  std::string status;
  RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv") + " " +
                 ShellQuote(ledger_) + " --bench-name=BENCH-2 2>&1",
             &status);
  EXPECT_NE(status.find(killed), std::string::npos) << status;
  EXPECT_NE(status.find("interrupted"), std::string::npos) << status;
  EXPECT_NE(status.find("11 of 12 done"), std::string::npos) << status;
  // Still the single attempt of bench 2: the others did not take the interrupted unit.
  EXPECT_EQ(Count("SELECT count(*) FROM attempts WHERE unit = '" + killed + "'"), 1);
}

TEST_F(FleetBenchesE2e, TheServerStoppedAndStartedMidJobLosesNothingAndRepeatsNothing) {
  // A password in the connection string (the test server does not ask for
  // one) must show nowhere.
  std::string url = server_.Url("fleet");
  // Goes in after the user name, before '@'. It must precede StartJob, which copies ledger_ into
  // the arguments; Sql keeps using conninfo_.
  ledger_ = "--ledger=" + url.insert(url.find('@'), ":s3cret-pw");
  for (int n = 1; n <= kBenches; ++n) StartJob(n, StartRadios(n, {"--fast", "--bench-pause=700"}));
  ASSERT_TRUE(Until([&] {
    // At least 3, not exactly 3, because several units may finish between two polls.
    return Count("SELECT count(*) FROM attempts WHERE outcome = 'ok'") >= 3;
  })) << output_;
  server_.Stop();
  // The server stays down until a job has reported the outage; an earlier restart might go
  // unnoticed.
  ASSERT_TRUE(Until([&] { return output_.find("ledger unreachable: ") != std::string::npos; }))
      << output_;
  server_.Start();
  for (ChildProcess& job : jobs_) {
    // Reads each job to the end of its output before waiting for it, so the checks below see every
    // line.
    while (job.output_fd >= 0) {
      std::string line;
      if (!ReadChildLine(job, line, 60000)) break;
      output_ += line + "\n";
    }
    EXPECT_EQ(WaitChild(job), 0) << output_;
  }
  ExpectEachUnitProgrammedOnce();
  EXPECT_NE(output_.find("ledger unreachable: " + server_.SocketDir() + ": "), std::string::npos)
      << output_;
  EXPECT_NE(output_.find("; retrying"), std::string::npos) << output_;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".pending-"), std::string::npos) << entry.path();
  std::string status;
  RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv") + " " +
                 ShellQuote(ledger_) + " 2>&1",
             &status);
  EXPECT_NE(status.find("12 of 12 done"), std::string::npos) << status;
  // Searches for the start of the password, so a partly masked one would be found too.
  EXPECT_EQ((output_ + status).find("s3cret"), std::string::npos) << output_ << status;
}

}  // namespace
}  // namespace lmr
