/*
 * Tests the write sequence against a simulated radio, and the backup file names on their own. The
 * fixture prepares a definition and a backup folder; a test calls Connect, adjusts the options or
 * the cancel hook, then calls Write. Results are judged from the outcome, the requests found in
 * the link trace, the files in the backup folder and, for a good write, the radio's memory read
 * again.
 */
#include "radio/safe_write.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/clone_file.h"
#include "link/radio_sim_fixture.h"
#include "platform/errors.h"
#include "radio/backup.h"

namespace lmr {
namespace {

namespace fs = std::filesystem;

class RadioWriteTest : public RadioSimTest {
 protected:
  void SetUp() override {
    RadioSimTest::SetUp();
    def_.model_code = std::string(kTestModel);
    def_.model_version = "0001";
    def_.radio_type = 'N';
    def_.status_title = "TEST-9 Programmer";
    options_.backup_dir = (dir_ / "backups").string();
  }

  // Call before Write: it starts the simulator with the given options and points link_ at its
  // device and at the trace file that Requests reads.
  void Connect(std::vector<std::string> options = {}) {
    StartSim(std::move(options));
    link_.device = device_;
    link_.trace_file = trace_path();
    link_.timeout = kShortTimeout;
  }

  WriteOutcome Write() {
    RadioSession session{.def = def_, .link = link_};
    session.hooks.progress = [this](RadioPhase phase, int done, int total) {
      // Only finished phases are recorded, so one cut short leaves no entry.
      if (done == total) finished_.emplace_back(phase, total);
    };
    // cancel_ is looked up at each poll, so a test may set it after Connect; left empty, it means
    // no cancel.
    session.hooks.cancel = [this]() { return cancel_ && cancel_(); };
    return WriteToRadio(session, image_, options_);
  }

  std::string trace_path() const { return (dir_ / "trace.txt").string(); }

  // The requests the program sent, in order: "E0", "E2", "E3".
  std::vector<std::string> Requests() const {
    std::vector<std::string> requests;
    for (const std::string& line : Lines(ReadText(trace_path()))) {
      size_t at = line.find(" TX FE FE EE EF ");
      if (at == std::string::npos) continue;
      // The marker is 16 characters long, so the two hex digits after it are the command. E4 and
      // E5 are left out to keep the expected lists down to the requests that open a step.
      std::string command = line.substr(at + 16, 2);
      if (command != "E4" && command != "E5") requests.push_back(command);
    }
    return requests;
  }

  std::vector<fs::path> Backups() const {
    std::vector<fs::path> files;
    std::error_code ignored;
    // With the error code given, a missing folder yields an empty range instead of an exception,
    // so tests that never create one see no backups.
    for (const auto& entry : fs::directory_iterator(options_.backup_dir, ignored)) {
      files.push_back(entry.path());
    }
    return files;
  }

  // The radio's memory now, as a receive gets it.
  CloneImage RadioNow() {
    CloneImage now;
    // Uses its own link settings with no trace file, so this read does not show up in Requests.
    TransferContext ctx{.image = now, .link = {.device = device_}, .raw_receive = true};
    std::string version = "0001", identity;
    EXPECT_EQ(CloneTransfer(TransferMode::ReceiveImage, ctx, kTestModel, version, identity), 0);
    return now;
  }

  Definition def_;
  LinkSettings link_;
  WriteOptions options_;
  std::vector<std::pair<RadioPhase, int>> finished_;
  std::function<bool()> cancel_;
};

TEST_F(RadioWriteTest, BacksUpSendsAndReadsBackAGoodRadio) {
  Connect({"--name=DISPATCH 4"});
  // Copied before the write, to compare with the saved backup afterwards.
  const CloneImage radio_before = radio_;
  WriteOutcome outcome = Write();
  ASSERT_EQ(outcome.result, 0) << outcome.failure;
  EXPECT_EQ(outcome.radio_name, "DISPATCH 4");
  // Identity, backup read, send, read-back: the two E2 requests are the two receives.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"E0", "E2", "E3", "E2"}));
  // The send counts 63 blocks where both reads count 64, in keeping with the memory comparison
  // below, which starts at 0x010.
  EXPECT_EQ(finished_,
            (std::vector<std::pair<RadioPhase, int>>{
                {RadioPhase::Backup, 64}, {RadioPhase::Write, 63}, {RadioPhase::Verify, 64}}));

  std::vector<fs::path> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(outcome.backup_path, backups[0].string());
  std::string name = backups[0].filename().string();
  EXPECT_EQ(name.rfind("DISPATCH_4-1234-", 0), 0u) << name;
  // The time in the name comes from the clock, so only the length is checked: 16 characters of
  // name and model with their dashes, 16 of stamp and 4 of extension.
  EXPECT_EQ(name.size(), std::string("DISPATCH_4-1234-20261224T101500Z.cln").size()) << name;
  CloneImage saved;
  ASSERT_EQ(LoadCloneFile(saved, backups[0].string(), kTestModel, "0001", 'N'), 0);
  // The whole image must match, the first block included, because the backup is received raw.
  EXPECT_EQ(saved.bytes, radio_before.bytes);

  CloneImage now = RadioNow();
  // Bytes below 0x010 are left out of the comparison, as the send does not cover them.
  for (int a = 0x010; a < kImageSize; ++a) ASSERT_EQ(now.bytes[a], image_.bytes[a]) << a;
  // The success names what the radio holds now, not what it was called.
  EXPECT_EQ(WriteSuccessText(outcome, def_, true)
                .rfind("programmed and verified PC IMAGE (TEST-9) in ", 0),
            0u);
}

TEST_F(RadioWriteTest, WithoutBackupAndVerifyOnlyIdentifyAndSendRun) {
  Connect();
  options_.backup = false;
  options_.verify = false;
  WriteOutcome outcome = Write();
  ASSERT_EQ(outcome.result, 0) << outcome.failure;
  EXPECT_EQ(Requests(), (std::vector<std::string>{"E0", "E3"}));
  // TakeBackup is never called here, so the folder is not even made.
  EXPECT_TRUE(Backups().empty());
}

struct RefusalCase {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
  // and underscores.
  const char* name;
  std::vector<std::string> sim;
  const char* expected;  // part of the failure
};

// Makes GoogleTest show the case by name instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class RadioWriteRefusalTest : public RadioWriteTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

// Nothing reaches the radio unless it is the right radio.
TEST_P(RadioWriteRefusalTest, SendsNothingAndSaysWhy) {
  Connect(GetParam().sim);
  WriteOutcome outcome = Write();
  EXPECT_EQ(outcome.result, kErrTransferFailed);
  EXPECT_EQ(outcome.phase, RadioPhase::Identify);
  EXPECT_NE(outcome.failure.find(GetParam().expected), std::string::npos) << outcome.failure;
  // Only the identity request went out: neither the backup read nor the send was started.
  EXPECT_EQ(Requests(), std::vector<std::string>{"E0"});
  EXPECT_TRUE(Backups().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Radios, RadioWriteRefusalTest,
    ::testing::Values(
        RefusalCase{"no_answer", {"--fault=echo-no-reply"}, "the radio does not answer"},
        RefusalCase{"other_model", {"--fault=wrong-model"}, "another model (model code 1235"},
        RefusalCase{"other_type", {"--type=F"}, "is of type F, but this definition is for type N"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RadioWriteTest, ARadioThatStoresABlockWronglyFailsNamingTheAddresses) {
  Connect({"--fault=bad-store"});
  WriteOutcome outcome = Write();
  EXPECT_EQ(outcome.result, kErrTransferFailed);
  EXPECT_EQ(outcome.phase, RadioPhase::Verify);
  // One block of 16 addresses differs: DifferenceText names the first four and counts the other
  // 12.
  EXPECT_NE(outcome.failure.find("read back differs at 0x050 0x051 0x052 0x053 and 12 more"),
            std::string::npos)
      << outcome.failure;
  EXPECT_EQ(Backups().size(), 1u);  // the memory before the write is kept
}

// A read-out that leaves a block out is no copy of the radio's memory: the
// backup is not saved (nor anything sent), the read-back does not pass.
TEST_F(RadioWriteTest, AReadOutWithoutABlockStopsTheBackupAndFailsTheReadBack) {
  Connect({"--fault=dead-050"});
  WriteOutcome outcome = Write();
  EXPECT_EQ(outcome.result, kErrTransferFailed);
  EXPECT_EQ(outcome.phase, RadioPhase::Backup);
  EXPECT_NE(outcome.failure.find("0x050"), std::string::npos) << outcome.failure;
  EXPECT_TRUE(Backups().empty());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"E0", "E2"}));

  // With the backup off, the same fault no longer stops the run early: the send goes ahead and the
  // missing block is met in the read-back.
  options_.backup = false;
  outcome = Write();
  EXPECT_EQ(outcome.result, kErrTransferFailed);
  EXPECT_EQ(outcome.phase, RadioPhase::Verify);
  EXPECT_NE(outcome.failure.find("0x050"), std::string::npos) << outcome.failure;
}

TEST_F(RadioWriteTest, ABackupDirectoryThatCannotTakeTheFileStopsBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
  } cases[] = {
      {"a file", [](const fs::path& d) { std::ofstream(d) << "not a directory"; }, ""},
      {"open to others",
       [](const fs::path& d) {
         fs::create_directory(d);
         // Set explicitly because the umask would otherwise take the write permission for others
         // away from the new folder.
         fs::permissions(d, fs::perms::all);
       },
       ": others can write to it"},
  };
  Connect();
  for (const Case& c : cases) {
    options_.backup_dir = (dir_ / c.name).string();
    c.make(options_.backup_dir);
    WriteOutcome outcome = Write();
    EXPECT_NE(outcome.result, 0);
    EXPECT_EQ(outcome.phase, RadioPhase::Backup);
    EXPECT_NE(outcome.failure.find("cannot keep the backup in " + options_.backup_dir + c.why),
              std::string::npos)
        << outcome.failure;
    EXPECT_NE(outcome.failure.find("; nothing was sent"), std::string::npos) << outcome.failure;
    // The identity is asked before the folder is checked, so E0 must be the last request in each
    // case.
    EXPECT_EQ(Requests().back(), "E0") << c.name;  // nothing after the identity
  }
}

TEST_F(RadioWriteTest, CancellingTheBackupSendsNothingAndSavesNothing) {
  Connect();
  int polls = 0;
  // The first 20 polls answer false, which lets the identity step finish; the 21st cancels while
  // the backup is being received. A much smaller or larger count would hit another phase.
  cancel_ = [&polls]() { return ++polls > 20; };
  WriteOutcome outcome = Write();
  EXPECT_EQ(outcome.result, kErrCancelled);
  EXPECT_EQ(outcome.phase, RadioPhase::Backup);
  EXPECT_EQ(outcome.failure, "cancelled; nothing was sent");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"E0", "E2"}));
  EXPECT_TRUE(Backups().empty());
}

TEST(BackupFileNameTest, NameTextModelAndUtcTime) {
  const std::time_t when = 1798107300;  // 2026-12-24 10:15:00 UTC
  // Covers a plain name, trailing spaces that leave no "_" at the end, leading dots and slashes
  // that vanish, and a blank name that becomes "RADIO".
  struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"DISPATCH", "DISPATCH-2417-20261224T101500Z.cln"},
      {"FIELD UNIT 7   ", "FIELD_UNIT_7-2417-20261224T101500Z.cln"},
      {"../../etc/x", "etc_x-2417-20261224T101500Z.cln"},
      {"  ", "RADIO-2417-20261224T101500Z.cln"},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupFileName(c.name, "2417", when), c.expected);
}

}  // namespace
}  // namespace lmr
