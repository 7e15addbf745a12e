/*
 * Runs the batch commands against a simulated radio and checks their exit status, their output and
 * the files they leave. By default the fixture points COM1 at a device that does not exist;
 * Connect starts the simulator and switches to COM2. A test that skips Connect therefore shows
 * what happens with no radio. Most output is captured by the test library, but the progress bar
 * needs a real terminal, which StderrOnATerminal supplies. A table of faults covers the failure
 * line.
 */
#include "startup/radio_batch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "files/clone_file.h"
#include "link/radio_sim_fixture.h"
#include "platform/serial_port.h"

namespace lmr {
namespace {

class BatchTest : public RadioSimTest {
 protected:
  void SetUp() override {
    RadioSimTest::SetUp();
    def_.model_code = std::string(kTestModel);
    def_.model_version = "0001";
    def_.radio_type = 'N';
    // No such device is created, so a message naming ttyNONE proves that the command got as far as
    // the port.
    settings_.com1_device = (dir_ / "ttyNONE").string();
    settings_.link_timeout = kShortTimeout;
    settings_.backup_dir = (dir_ / "backups").string();
  }

  // Starts the simulator and chooses its terminal as COM2.
  void Connect(std::vector<std::string> options = {}) {
    StartSim(std::move(options));
    settings_.com_port = 2;
    settings_.com2_device = device_;
  }

  std::string file() const { return (dir_ / "radio.CLN").string(); }

  Definition def_;
  Settings settings_;
};

// Makes a full round trip: the radio's image is read to a file, one field is edited in the text,
// and the file is written back.
TEST_F(BatchTest, ReadSavesTheRadiosImageAndWriteSendsAFile) {
  Connect();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunReadBatch(def_, settings_, file()), 0);
  CloneImage saved;
  ASSERT_EQ(LoadCloneFile(saved, file(), kTestModel, "0001", 'N'), 0);
  EXPECT_EQ(saved.bytes, radio_.bytes);

  // The file goes back changed, in reserve mode: all 64 blocks.
  settings_.reserve_mode = true;
  std::string text = ReadText(file());
  // The offset 8 skips the line break (2), the address "0040" (4) and the byte count "10" (2). The
  // next four hex digits are two data bytes, so "SIM RADIO ONE" becomes "ABM RADIO ONE".
  text.replace(text.find("\r\n0040") + 8, 4, "4142");  // "AB" at the start of the name
  std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunWriteBatch(def_, settings_, file()), 0);
  std::vector<std::string> out = Lines(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(out.size(), 2u);
  // A search with rfind from position 0 can match only at the start, which makes this a prefix
  // check; the time stamp that follows varies.
  EXPECT_EQ(out[0].rfind("backup saved as " + settings_.backup_dir + "/SIM_RADIO_ONE-1234-", 0), 0u)
      << out[0];
  // It names what the radio is called now.
  EXPECT_EQ(out[1].rfind("programmed and verified ABM RADIO ONE (1234) in ", 0), 0u) << out[1];
  std::vector<std::string> lines = Lines(ReadText(received_path()));
  // One line comes ahead of the 64 blocks. Block 0x0040 is the fifth block, at 16 bytes each, so
  // it stands at index 5.
  ASSERT_EQ(lines.size(), 65u);
  EXPECT_EQ(lines[5].substr(0, 10), "0040104142");
}

// Runs body with standard error on a terminal; what it wrote there.
std::string StderrOnATerminal(const std::function<void()>& body) {
  PseudoTerminal pty;
  EXPECT_EQ(OpenPseudoTerminal(pty), 0);
  std::string text;
  std::atomic<bool> done{false};
  // A terminal's buffer is limited, so it is drained while body runs; otherwise a long output
  // could block the writer.
  std::thread reader([&] {
    char buffer[4096];
    for (bool last = false; !last;) {
      // The flag is read before the poll. Once it is seen set, one more pass with no waiting
      // collects what was written before it was set, and then the loop ends.
      last = done;
      pollfd p{pty.master.fd, POLLIN, 0};
      while (poll(&p, 1, last ? 0 : 20) > 0) {
        ssize_t n = read(pty.master.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
      }
    }
  });
  // Text buffered earlier must reach the old standard error before descriptor 2 is switched, and
  // body's own text must be flushed before it is switched back.
  std::fflush(stderr);
  int saved = dup(2);
  dup2(pty.slave.fd, 2);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  done = true;
  // The text belongs to the reader thread until this join, so it may be returned only afterwards.
  reader.join();
  return text;
}

// Backup and verify read all 64 blocks, while a send without reserve mode covers 63, so the totals
// differ. The last check looks at the middle of the send, where 32 of 63 blocks fill 16 places.
TEST_F(BatchTest, WriteShowsEachPhaseWithItsBlocksOnATerminal) {
  Connect();
  std::string good = (dir_ / "send.cln").string();
  ASSERT_EQ(SaveCloneFile(image_, good, kTestModel, "0001", ""), 0);
  int status = -1;
  ::testing::internal::CaptureStdout();
  std::string err = StderrOnATerminal([&] { status = RunWriteBatch(def_, settings_, good); });
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  const std::string full(32, 'o');
  for (const std::string& line :
       {"Backing up [" + full + "] 64/64\n", "Writing    [" + full + "] 63/63\n",
        "Verifying  [" + full + "] 64/64\n"}) {
    EXPECT_NE(err.find(line), std::string::npos) << line << err;
  }
  EXPECT_NE(err.find("\rWriting    [" + std::string(16, 'o') + std::string(16, ' ') + "] 32/63"),
            std::string::npos)
      << err;
}

// The radio's type j differs from the definition's N, yet the command succeeds: identifying
// reports the type without checking it.
TEST_F(BatchTest, IdentifyPrintsTheRadiosIdentity) {
  Connect({"--type=j", "--name=VAN 12"});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunIdentifyBatch(def_, settings_), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Name: VAN 12\nType: j\nOption: OPT-B\nVersion: 1.1\n");
}

// The places a command writes to are checked before the radio is asked
// anything: with no radio on the port, the place is what is reported.
TEST_F(BatchTest, AnOutputPlaceThatCannotTakeTheFileIsReportedBeforeAnyTransfer) {
  std::filesystem::create_directory(dir_ / "open");
  // Write permission for everybody is what makes the backup folder unacceptable in the second
  // case.
  std::filesystem::permissions(dir_ / "open", std::filesystem::perms::all);
  std::string good = (dir_ / "send.cln").string();
  ASSERT_EQ(SaveCloneFile(image_, good, kTestModel, "0001", ""), 0);
  struct Case {
    const char* name;
    std::function<int()> run;
    const char* expected;
  } cases[] = {
      {"read", [&] { return RunReadBatch(def_, settings_, (dir_ / "no/such/x.cln").string()); },
       "no/such/x.cln: no such directory"},
      {"write",
       [&] {
         settings_.backup_dir = (dir_ / "open").string();
         return RunWriteBatch(def_, settings_, good);
       },
       "open: others can write to it"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(), 1) << c.name;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    // The missing port is not named, so the command stopped before trying to open it.
    EXPECT_EQ(err.find("ttyNONE"), std::string::npos) << err;
  }
}

// A port that cannot be opened is named, with the cause the system gave.
TEST_F(BatchTest, APortThatCannotBeOpenedIsNamedWithWhy) {
  Connect();
  SerialPort holder;
  // Holding the port open here is what makes the second case find it in use.
  ASSERT_EQ(OpenSerialPort(device_, 2400, holder), 0);
  struct Case {
    std::string device;
    std::string says;
  } cases[] = {
      {"/dev/null", "cannot open /dev/null: not a serial port"},
      {device_, "cannot open " + device_ + ": in use by another program"},
  };
  for (const Case& c : cases) {
    // Connect has selected COM2, so changing this field is enough to move the command to another
    // device.
    settings_.com2_device = c.device;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunIdentifyBatch(def_, settings_), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> sim;  // empty: no simulator, COM1 (missing) is used
  const char* command;           // read, identify, write (a good file), write-missing
  const char* expected;          // part of the line
};

// The test library finds this function by the argument's type and prints the case's name instead
// of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchFailureTest : public BatchTest, public ::testing::WithParamInterface<FailureCase> {};

// Runs the case's command once and checks the exit status, the message and an older file at the
// output path. The file "precious" is there in each case, so a read that fails must not have
// replaced it.
TEST_P(BatchFailureTest, ExitsWith1AndOneLineThatSaysWhatFailed) {
  const FailureCase& c = GetParam();
  if (!c.sim.empty()) Connect(c.sim);
  std::ofstream(file(), std::ios::binary) << "precious";
  std::string command = c.command;
  std::string good = (dir_ / "send.cln").string();
  ASSERT_EQ(SaveCloneFile(image_, good, kTestModel, "0001", ""), 0);
  ::testing::internal::CaptureStderr();
  // Any other command word, such as write-missing, falls to the last branch and loads a file that
  // was never made.
  int status = command == "read"       ? RunReadBatch(def_, settings_, file())
               : command == "identify" ? RunIdentifyBatch(def_, settings_)
               : command == "write"    ? RunWriteBatch(def_, settings_, good)
                                    : RunWriteBatch(def_, settings_, (dir_ / "none.cln").string());
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  // The first line break must be the last character, so there is exactly one line. For empty
  // output both sides would be npos and match; the check above rules that out.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_EQ(ReadText(file()), "precious");  // a failed read keeps the old file
}

// The lambda turns each case's name into part of the test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, BatchFailureTest,
    ::testing::Values(
        FailureCase{"missing_port", {}, "read", "ttyNONE: no such device"},
        FailureCase{"no_echo", {"--fault=no-echo"}, "identify", "no echo from the cable"},
        FailureCase{"no_answer", {"--fault=echo-no-reply"}, "read", "is it in clone mode?"},
        FailureCase{"answer_without_echo",
                    {"--fault=answer-no-echo"},
                    "read",
                    "the radio answers but the cable gives no echo"},
        FailureCase{
            "other_model", {"--fault=wrong-model"}, "read", "another model (model code 1235"},
        FailureCase{
            "other_type", {"--type=F"}, "read", "is of type F, but this definition is for type N"},
        FailureCase{
            "bad_block", {"--fault=address-008"}, "read", "bad block at 0x008 after block 5"},
        FailureCase{"time_out", {"--fault=gap"}, "read", "time-out after block 10"},
        FailureCase{"no_file", {"--fault=none"}, "write-missing", "none.cln: no such file"},
        FailureCase{"write_no_answer", {"--fault=echo-no-reply"}, "write", "does not answer"},
        FailureCase{"write_other_type", {"--type=J"}, "write", "is of type J"},
        FailureCase{"write_bad_store", {"--fault=bad-store"}, "write", "differs at 0x050"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lmr
