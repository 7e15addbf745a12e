// Fleet jobs of the real program against simulated benches: radios plugged
// into two cables one after another.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "link/radio_sim_fixture.h"
#include "testing/child_process.h"
#include "testing/temp_directory.h"
#include "tmux_session.h"

namespace lmr {
namespace {

using e2e::ReadFile;
using e2e::RunCommand;
using e2e::ShellQuote;

constexpr const char* kTemplate = LMR_SOURCE_DIR "/examples/fleet-dispatch.cln";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t at = 0;
  for (;;) {
    size_t comma = line.find(',', at);
    cells.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return cells;
    at = comma + 1;
  }
}

constexpr const char* kKeys = "general.radio-name.value,code-table.01.code,channels.03.name";

std::vector<std::string> UnitValues(int n) {
  std::string digit = std::to_string(n);
  return {"CAR " + digit, "1001" + digit, "UNIT " + digit};
}

class FleetE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    // Each unit its own name, 5-tone code and one channel's name.
    std::string manifest = "unit," + std::string(kKeys) + "\n";
    for (int n = 1; n <= 4; ++n) {
      manifest += "A-0" + std::to_string(n) + "," + UnitValues(n)[0] + "," + UnitValues(n)[1] +
                  "," + UnitValues(n)[2] + "\n";
    }
    WriteFile("fleet.csv", manifest);
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary | std::ios::trunc) << text;
  }

  // A bench of radios on a cable of its own; its port. Each radio's new
  // memory lands in DIR/bench/N.cln.
  std::string StartBench(const std::string& radios, const std::string& bench,
                         std::vector<std::string> options = {"--fast"}) {
    std::filesystem::create_directories(dir_ + "/" + bench);
    options.insert(options.begin(),
                   {"--bench=" + radios, "--bench-pause=200", "--bench-dir=" + dir_ + "/" + bench});
    options.push_back(LMR_BINARY_DIR "/lmrconfig.INI");
    const std::string& port = sims_.emplace_back(options).port();
    EXPECT_FALSE(port.empty());
    return port;
  }

  // Each job also writes the CSV journal, as scripts read it.
  std::vector<std::string> FleetArgs(const std::string& ports) const {
    return {LMR_PROGRAM, "--fleet=" + dir_ + "/fleet.csv", kTemplate, "--ports=" + ports,
            "--journal=" + dir_ + "/fleet.journal"};
  }
  std::string FleetCommand(const std::string& ports, const std::string& output = "") const {
    std::string command;
    for (const std::string& arg : FleetArgs(ports)) command += ShellQuote(arg) + " ";
    if (!output.empty()) command += "> " + ShellQuote(output) + " ";
    return command + "2>&1";
  }

  // The journal's lines after its header.
  std::vector<std::vector<std::string>> Journal() const {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = LinesOf(ReadFile(dir_ + "/fleet.journal"));
    for (size_t i = 1; i < lines.size(); ++i) rows.push_back(Cells(lines[i]));
    return rows;
  }

  // Reads the job's event lines until want says enough; false when the job
  // ends (or falls silent for a minute) before.
  static bool ReadUntil(ChildProcess& job, const std::function<bool(const std::string&)>& want) {
    std::string line;
    while (ReadChildLine(job, line, 60000)) {
      if (want(line)) return true;
    }
    ADD_FAILURE() << "the job ended, the last line: " << line;
    return false;
  }

  // The radio's memory holds exactly the template with the unit's values
  // (as --import applies them), by --diff.
  void ExpectUnitValues(const std::string& unit, const std::string& radio) {
    int n = unit.back() - '0';
    std::vector<std::string> keys = {"general.radio-name.value", "code-table.01.code",
                                     "channels.03.name"};
    std::string lines;
    for (size_t i = 0; i < keys.size(); ++i) lines += keys[i] + " = " + UnitValues(n)[i] + "\n";
    WriteFile(unit + ".txt", lines);
    std::string expected = dir_ + "/" + unit + ".cln";
    std::filesystem::copy_file(kTemplate, expected,
                               std::filesystem::copy_options::overwrite_existing);
    std::string program = ShellQuote(LMR_PROGRAM);
    std::string out;
    ASSERT_EQ(RunCommand(program + " --import " + ShellQuote(dir_ + "/" + unit + ".txt") + " " +
                             ShellQuote(expected) + " 2>&1",
                         &out),
              0)
        << out;
    EXPECT_EQ(
        RunCommand(program + " --diff " + ShellQuote(expected) + " " + ShellQuote(radio) + " 2>&1",
                   &out),
        0)
        << unit << " in " << radio << ":\n"
        << out;
  }

  TempDirectory temp_;
  const std::string dir_ = temp_.path;
  std::deque<SimulatedRadio> sims_;
};

TEST_F(FleetE2e, FourRadiosOnTwoPortsTakeTheFourUnitsAndARestartDoesNothing) {
  // Radios fresh from the shelf share a name: their backups must not.
  std::string port_a = StartBench("SHELF,SHELF", "a");
  std::string port_b = StartBench("SHELF,SHELF", "b");
  std::string out;
  ASSERT_EQ(RunCommand(FleetCommand(port_a + "," + port_b), &out), 0) << out;
  EXPECT_NE(out.find("4 of 4 done, 0 failed"), std::string::npos) << out;

  auto journal = Journal();
  ASSERT_EQ(journal.size(), 4u) << ReadFile(dir_ + "/fleet.journal");
  std::map<std::string, std::string> port_of_unit;
  std::set<std::string> backups;
  std::map<std::string, int> radios_on;
  for (const auto& row : journal) {
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[3], "N");  // the identity's type letter and name apart
    EXPECT_EQ(row[4], "SHELF");
    EXPECT_EQ(row[5], "ok");
    EXPECT_EQ(row[6].size(), 64u);  // the image's SHA-256
    EXPECT_TRUE(std::filesystem::exists(row[7])) << row[7];
    backups.insert(row[7]);
    port_of_unit[row[2]] = row[1];
    // The bench's Nth radio took the Nth unit recorded for its port.
    std::string bench = row[1] == port_a ? "a" : "b";
    int n = ++radios_on[row[1]];
    ExpectUnitValues(row[2], dir_ + "/" + bench + "/" + std::to_string(n) + ".cln");
  }
  EXPECT_EQ(port_of_unit.size(), 4u);
  EXPECT_EQ(backups.size(), 4u);
  EXPECT_EQ(radios_on[port_a], 2);
  EXPECT_EQ(radios_on[port_b], 2);

  std::string before = ReadFile(dir_ + "/fleet.journal");
  ASSERT_EQ(RunCommand(FleetCommand(port_a + "," + port_b), &out), 0) << out;
  EXPECT_NE(out.find("nothing left to program"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(dir_ + "/fleet.journal"), before);
}

TEST_F(FleetE2e, AFaultOnOneRadioLeavesTheOtherThreeOkAndItsUnitToDo) {
  std::string port_a = StartBench("R1,R2", "a");
  std::string port_b = StartBench("R3,R4:bad-checksum", "b");
  ChildProcess job;
  ASSERT_EQ(StartChild(FleetArgs(port_a + "," + port_b), job), 0);
  int ok = 0;
  int failed = 0;
  ASSERT_TRUE(ReadUntil(job, [&](const std::string& line) {
    ok += line.size() > 4 && line.substr(line.size() - 4) == ": ok";
    failed += line.find(": backup failed: ") != std::string::npos;
    return ok == 3 && failed == 1;
  }));
  // The bad radio stays on its cable: Ctrl-C ends the job, which is not done.
  kill(job.pid, SIGINT);
  EXPECT_EQ(WaitChild(job), 1);

  auto journal = Journal();
  ASSERT_EQ(journal.size(), 4u);
  std::string failed_unit;
  std::set<std::string> done;
  for (const auto& row : journal) {
    if (row[5] != "ok") failed_unit = row[2];
    if (row[5] == "ok") done.insert(row[2]);
  }
  ASSERT_FALSE(failed_unit.empty());
  std::string status;
  EXPECT_EQ(
      RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv"),
                 &status),
      1);
  // The failed unit went back to the queue: a radio that came after the
  // failure may have taken it before the last unit.
  if (done.count(failed_unit) == 0) {
    EXPECT_NE(status.find(failed_unit + "  failed"), std::string::npos) << status;
    EXPECT_NE(status.find("3 of 4 done, 1 failed, 0 to do"), std::string::npos) << status;
  } else {
    EXPECT_NE(status.find("3 of 4 done, 0 failed, 1 to do"), std::string::npos) << status;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/b/2.cln"));  // nothing was sent to it
}

TEST_F(FleetE2e, ARadioUnpluggedDuringTheWriteIsRecordedAndItsUnitOfferedAgain) {
  WriteFile("fleet.csv", "unit\nA-01\n");
  // The next radio comes at once: the port takes it for a new one by its
  // identity, without waiting to see the cable empty.
  std::string port = StartBench("R1:unplug,R2", "a", {"--fast", "--bench-pause=100"});
  std::string out;
  ASSERT_EQ(RunCommand(FleetCommand(port), &out), 0) << out;
  auto journal = Journal();
  ASSERT_EQ(journal.size(), 2u) << out;
  EXPECT_EQ(journal[0][2], "A-01");
  EXPECT_EQ(
      journal[0][5].rfind(
          "writing failed: is the radio still connected? \xE2\x80\x94 time-out after block 19", 0),
      0u)
      << journal[0][5];
  EXPECT_EQ(journal[1][2], "A-01");
  EXPECT_EQ(journal[1][4], "R2");
  EXPECT_EQ(journal[1][5], "ok");
  // The summary names the radio left holding part of an image.
  EXPECT_NE(
      out.find(
          "radios that may hold part of an image:\n  " + port +
          ": N R1 (A-01): "
          "writing failed: is the radio still connected? \xE2\x80\x94 time-out after block 19"),
      std::string::npos)
      << out;
}

TEST_F(FleetE2e, ASecondJobFindsThePortOfTheFirstUnavailableAndUsesItsOthers) {
  std::string held = StartBench("R1", "a");  // one radio, four units: the first job stays
  ChildProcess first;
  ASSERT_EQ(StartChild(FleetArgs(held), first), 0);
  ASSERT_TRUE(ReadUntil(
      first, [](const std::string& line) { return line.find(": A-01: ok") != std::string::npos; }));
  std::string free = StartBench("R2", "b");
  WriteFile("other.csv", "unit\nB-01\n");
  std::string out;
  EXPECT_EQ(RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet=" + ShellQuote(dir_ + "/other.csv") +
                           " " + ShellQuote(kTemplate) + " --ports=" + held + "," + free + " 2>&1",
                       &out),
            0)
      << out;
  EXPECT_NE(
      out.find(held +
               ": close the program holding the port, or choose another \xE2\x80\x94 cannot open " +
               held + ": in use by another program"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find(free + ": B-01: ok"), std::string::npos) << out;
  kill(first.pid, SIGINT);
  EXPECT_EQ(WaitChild(first), 1);
}

struct StopCase {
  const char* name;
  const char* press_at;  // the event line after which Ctrl-C is pressed
  int presses;
  const char* result;  // the attempt's result in the journal
  bool part_written;   // the summary names the radio
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class FleetStopE2e : public FleetE2e, public ::testing::WithParamInterface<StopCase> {};

// At the line rate a backup takes 14 s: time enough to press Ctrl-C.
TEST_P(FleetStopE2e, CtrlCOnceLetsTheRadioFinishTwiceCancelsItAndEachIsRecorded) {
  const StopCase& c = GetParam();
  std::string port = StartBench("R1", "a", {});
  ChildProcess job;
  ASSERT_EQ(StartChild(FleetArgs(port), job), 0);
  std::string output;
  auto seen = [&output](const std::string& text) { return output.find(text) != std::string::npos; };
  ASSERT_TRUE(ReadUntil(job, [&](const std::string& line) {
    output += line + "\n";
    return line.find(c.press_at) != std::string::npos;
  }));
  kill(job.pid, SIGINT);
  ASSERT_TRUE(ReadUntil(job, [&](const std::string& line) {
    output += line + "\n";
    return line.find("stopping: the radios under way finish") != std::string::npos;
  }));
  if (c.presses == 2) kill(job.pid, SIGINT);
  std::string line;
  while (ReadChildLine(job, line, 60000)) output += line + "\n";
  EXPECT_EQ(WaitChild(job), 1);  // three units are left
  EXPECT_TRUE(seen(std::string(": A-01: ") + c.result)) << output;
  EXPECT_EQ(seen("radios that may hold part of an image:\n  " + port + ": N R1 (A-01)"),
            c.part_written)
      << output;
  auto journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0][2], "A-01");
  EXPECT_EQ(journal[0][5], c.result);
  std::string status;
  RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv"),
             &status);
  EXPECT_EQ(status.find("may hold part of an image") != std::string::npos, c.part_written)
      << status;
  // The radio took a memory (the send ended with its end frame) unless the
  // cancel came before the send.
  EXPECT_EQ(std::filesystem::exists(dir_ + "/a/1.cln"),
            std::string(c.result) == "ok" || c.part_written);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, FleetStopE2e,
    ::testing::Values(StopCase{"once", ": A-01: backup", 1, "ok", false},
                      StopCase{"twice_in_the_backup", ": A-01: backup", 2,
                               "backup cancelled; nothing was sent", false},
                      StopCase{"twice_in_the_send", ": A-01: writing", 2,
                               "writing cancelled during the send; the radio holds part of the "
                               "image",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FleetE2e, ARadioOfAnotherModelIsRefusedAndRecordedWithoutAUnit) {
  std::string port = StartBench("R1:wrong-model", "a");
  ChildProcess job;
  ASSERT_EQ(StartChild(FleetArgs(port), job), 0);
  ASSERT_TRUE(ReadUntil(job, [](const std::string& line) {
    return line.find(": refused: the radio is another model") != std::string::npos;
  }));
  kill(job.pid, SIGINT);
  EXPECT_EQ(WaitChild(job), 1);
  auto journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0][2], "");
  // The reason holds a comma: its cell is quoted.
  EXPECT_EQ(journal[0][5].rfind("\"refused: the radio is another model", 0), 0u) << journal[0][5];
  std::string status;
  RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv"),
             &status);
  EXPECT_NE(status.find("0 of 4 done, 0 failed, 4 to do"), std::string::npos) << status;
}

TEST_F(FleetE2e, ManifestFaultsStopTheJobBeforeAnyRadio) {
  struct Case {
    std::string manifest;
    std::vector<std::string> says;
  } cases[] = {
      {"unit,unit\nA-01,A-02\n", {":1: a second \"unit\" column"}},
      {"unit,code-table.01.code,no.such.key\nA-01,10011,1\nA-02,XYZ,\n",
       {":1: column 3 (no.such.key): unknown key", ":3: code-table.01.code: \"XYZ\" refused: "}},
  };
  std::string port = StartBench("R1", "a");
  for (const Case& c : cases) {
    WriteFile("fleet.csv", c.manifest);
    std::string out;
    EXPECT_EQ(RunCommand(FleetCommand(port), &out), 2) << out;
    for (const std::string& says : c.says) {
      EXPECT_NE(out.find(dir_ + "/fleet.csv" + says), std::string::npos) << out;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/fleet.journal"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/a/1.cln"));  // no radio was touched
}

TEST_F(FleetE2e, TwoJobsOnOneLedgerShareTheUnitsAndProgramEachOnce) {
  std::string manifest = "unit\n";
  for (int n = 1; n <= 6; ++n) manifest += "A-0" + std::to_string(n) + "\n";
  WriteFile("fleet.csv", manifest);
  std::string port_a = StartBench("R1,R2,R3", "a");
  std::string port_b = StartBench("R4,R5,R6", "b");
  ChildProcess first;
  ChildProcess second;
  ASSERT_EQ(StartChild(FleetArgs(port_a), first), 0);
  ASSERT_EQ(StartChild(FleetArgs(port_b), second), 0);
  std::string line;
  while (ReadChildLine(first, line, 60000)) {
  }
  while (ReadChildLine(second, line, 60000)) {
  }
  EXPECT_EQ(WaitChild(first), 0);
  EXPECT_EQ(WaitChild(second), 0);
  std::map<std::string, int> programmed;
  for (const auto& row : Journal()) {
    EXPECT_EQ(row[5], "ok");
    ++programmed[row[2]];
  }
  EXPECT_EQ(programmed.size(), 6u);
  for (const auto& [unit, times] : programmed) EXPECT_EQ(times, 1) << unit;
}

struct KillCase {
  const char* name;
  const char* kill_at;  // the event line after which the job is killed
  bool part_written;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class FleetKillE2e : public FleetE2e, public ::testing::WithParamInterface<KillCase> {};

// A job killed at any moment leaves a ledger that names the radio it was
// writing; nothing it did counts as done, and a restart programs the unit.
TEST_P(FleetKillE2e, AKilledJobLeavesTheRadioNamedAndARestartProgramsItsUnit) {
  const KillCase& c = GetParam();
  WriteFile("fleet.csv", "unit\nA-01\n");
  std::string slow = StartBench("R1", "a", {});  // at the line rate
  ChildProcess job;
  ASSERT_EQ(StartChild(FleetArgs(slow), job), 0);
  ASSERT_TRUE(ReadUntil(
      job, [&](const std::string& line) { return line.find(c.kill_at) != std::string::npos; }));
  kill(job.pid, SIGKILL);
  WaitChild(job);
  std::string program = ShellQuote(LMR_PROGRAM);
  std::string status;
  EXPECT_EQ(RunCommand(program + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv"), &status), 1);
  EXPECT_NE(status.find("A-01  failed"), std::string::npos) << status;
  EXPECT_NE(status.find("interrupted: the radio's state is unknown"), std::string::npos) << status;
  EXPECT_EQ(status.find("may hold part of an image") != std::string::npos, c.part_written)
      << status;

  std::string fast = StartBench("R2", "b");
  std::string out;
  ASSERT_EQ(RunCommand(FleetCommand(fast), &out), 0) << out;
  std::string csv;
  EXPECT_EQ(
      RunCommand(program + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv") + " --csv", &csv),
      0);
  std::vector<std::string> rows = LinesOf(csv);
  ASSERT_EQ(rows.size(), 3u) << status;
  EXPECT_NE(rows[1].find(slow + ",A-01,N,R1,interrupted: the radio's state is unknown"),
            std::string::npos)
      << csv;
  EXPECT_NE(rows[2].find(fast + ",A-01,N,R2,ok"), std::string::npos) << csv;
}

INSTANTIATE_TEST_SUITE_P(Phases, FleetKillE2e,
                         ::testing::Values(KillCase{"backup", ": A-01: backup", false},
                                           KillCase{"writing", ": A-01: writing", true},
                                           KillCase{"verifying", ": A-01: verifying", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LedgerFaultCase {
  const char* name;
  const char* fail_at;  // the event line after which the ledger can no longer grow
  const char* result;   // the attempt's line, as the job shows it
  bool sent;            // the radio took the image
};

void PrintTo(const LedgerFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FleetLedgerFaultE2e : public FleetE2e,
                            public ::testing::WithParamInterface<LedgerFaultCase> {};

// The job's files may no longer grow past 4 KB (as on a full disk): the
// backup file still fits, the ledger's log does not. The job stops before
// the next radio on the bench and says why in one line; the ledger keeps
// the claim, so the radio counts as interrupted, not done.
TEST_P(FleetLedgerFaultE2e, ALedgerThatFailsStopsTheJobBeforeTheNextRadio) {
  const LedgerFaultCase& c = GetParam();
  std::string port = StartBench("R1,R2", "a", {});  // at the line rate
  ChildProcess job;
  ASSERT_EQ(StartChild(FleetArgs(port), job), 0);
  std::string output;
  ASSERT_TRUE(ReadUntil(job, [&](const std::string& line) {
    output += line + "\n";
    return line.find(c.fail_at) != std::string::npos;
  }));
  const rlimit limit{4096, 4096};
  ASSERT_EQ(prlimit(job.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
  std::string line;
  while (ReadChildLine(job, line, 60000)) output += line + "\n";
  EXPECT_EQ(WaitChild(job), 1);

  EXPECT_NE(output.find(": A-01: " + std::string(c.result)), std::string::npos) << output;
  // Done only as the ledger knows it.
  EXPECT_NE(output.find("0 of 4 done, 1 failed"), std::string::npos) << output;
  std::vector<std::string> stops;
  for (const std::string& l : LinesOf(output)) {
    if (l.find("stopped before the next radio") != std::string::npos) stops.push_back(l);
  }
  ASSERT_EQ(stops.size(), 1u) << output;
  EXPECT_NE(stops[0].find("the ledger " + dir_ + "/fleet.ledger: over the file-size limit"),
            std::string::npos)
      << stops[0];
  EXPECT_EQ(output.find("R2"), std::string::npos) << output;  // never asked
  EXPECT_EQ(std::filesystem::exists(dir_ + "/a/1.cln"), c.sent);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/a/2.cln"));

  std::string status;
  EXPECT_EQ(
      RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet-status=" + ShellQuote(dir_ + "/fleet.csv"),
                 &status),
      1);
  EXPECT_NE(status.find("A-01  failed"), std::string::npos) << status;
  EXPECT_NE(status.find("interrupted: the radio's state is unknown"), std::string::npos) << status;
  EXPECT_EQ(status.find("may hold part of an image") != std::string::npos, c.sent) << status;
  EXPECT_EQ(status.find("R2"), std::string::npos) << status;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FleetLedgerFaultE2e,
    ::testing::Values(
        LedgerFaultCase{"before_the_send", ": A-01: backup",
                        "backup failed: the ledger cannot record the send; nothing was sent",
                        false},
        LedgerFaultCase{"after_the_send", ": A-01: verifying",
                        "ok (not recorded: the ledger failed)", true}),
    [](const auto& info) { return std::string(info.param.name); });

// What a job reads and writes is the file it names: never a case twin, never
// through a link, never a pipe that would hold it up.
TEST_F(FleetE2e, RecordsAreOpenedByTheirExactNamesAndOnlyWhenPlainFiles) {
  WriteFile("Fleet.csv", "unit\nA-01\n");
  std::string port = StartBench("R1", "a");
  std::string program = ShellQuote(LMR_PROGRAM);
  auto run = [&](const std::string& extra, std::string& out) {
    return RunCommand(program + " --fleet=" + ShellQuote(dir_ + "/Fleet.csv") + " " +
                          ShellQuote(kTemplate) + " --ports=" + port + extra + " 2>&1",
                      &out);
  };
  std::string elsewhere = dir_ + "/elsewhere";
  WriteFile("elsewhere", "x");
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string extra;
    const char* says;
  } cases[] = {
      {"ledger link", [&] { std::filesystem::create_symlink(elsewhere, dir_ + "/Fleet.ledger"); },
       "", "the ledger "},
      {"journal pipe", [&] { mkfifo((dir_ + "/pipe.journal").c_str(), 0600); },
       " --journal=" + dir_ + "/pipe.journal", "a named pipe"},
      {"old journal pipe", [&] { mkfifo((dir_ + "/Fleet.journal").c_str(), 0600); }, "",
       "a named pipe"},
  };
  for (const Case& c : cases) {
    c.plant();
    std::string out;
    EXPECT_EQ(run(c.extra, out), 2) << c.name << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.name << ": " << out;
    std::filesystem::remove(dir_ + "/Fleet.ledger");
    std::filesystem::remove(dir_ + "/Fleet.journal");
  }
  EXPECT_EQ(ReadFile(elsewhere), "x");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/a/1.cln"));  // no radio was touched

  // A journal of another job whose name differs only in case is not this
  // job's: every unit is still to do.
  WriteFile("FLEET.journal",
            "time,port,unit,identity,result,sha256,backup\n"
            "2026-01-01T00:00:00Z,/dev/old,A-01,NOLD,ok,,\n");
  std::string out;
  EXPECT_EQ(run("", out), 0) << out;
  EXPECT_EQ(out.find("nothing left to program"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/a/1.cln"));
}

}  // namespace
}  // namespace lmr
