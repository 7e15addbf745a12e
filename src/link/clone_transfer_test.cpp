/*
 * Runs CloneTransfer against a simulated radio and checks what it leaves in the image, the
 * identity, the version, the detail, the progress calls and the trace. A test starts the simulator
 * first, because that sets the device path, then builds a context and calls Run, whose results
 * land in the fixture's members. Two parameterised suites repeat one body over line disturbances
 * that must be harmless and over faults that must end the transfer. The fault and cancel tests
 * compare the image with a copy taken beforehand, so a broken transfer may not leave a
 * half-written one.
 */
#include "link/clone_transfer.h"

#include <gtest/gtest.h>

#include "link/radio_sim_fixture.h"
#include "platform/errors.h"
#include "platform/serial_port.h"

namespace lmr {
namespace {

class CloneTransferTest : public RadioSimTest {
 protected:
  // Call it after StartSim, which fills in device_. The transfer works on the fixture's image_, so
  // a receive shows up there, and the progress callback captures this, so the context must not
  // outlive the test.
  TransferContext Context(bool reserve_mode = false) {
    TransferContext ctx{.image = image_, .link = {.device = device_, .reserve_mode = reserve_mode}};
    ctx.progress = [this](int done, int total) { progress_.emplace_back(done, total); };
    return ctx;
  }

  int Run(TransferMode mode, TransferContext& ctx) {
    return CloneTransfer(mode, ctx, kTestModel, version_, identity_, &detail_);
  }

  std::vector<std::pair<int, int>> progress_;  // done, total
  std::string version_ = "0001";
  std::string identity_;
  TransferDetail detail_;
};

TEST_F(CloneTransferTest, ReadIdentityGivesTheRadiosTextAndVersionAndLeavesTheImage) {
  StartSim({"--type=n", "--name=FLEET 7"});
  const CloneImage before = image_;
  TransferContext ctx = Context();
  // A stale version, so that "0001" afterwards can only have come from the radio's reply.
  version_ = "9999";
  ASSERT_EQ(Run(TransferMode::ReadIdentity, ctx), 0);
  // One type letter and the name padded with spaces to 15 characters, 16 in all.
  EXPECT_EQ(identity_, "nFLEET 7        ");
  EXPECT_EQ(version_, "0001");
  EXPECT_EQ(image_.bytes, before.bytes);
  EXPECT_TRUE(image_.clean);
  EXPECT_TRUE(progress_.empty());
}

TEST_F(CloneTransferTest, ReceiveOverwritesTheImageReportingEveryBlockAndTracesEveryFrame) {
  StartSim();
  TransferContext ctx = Context();
  std::string trace = (dir_ / "trace.txt").string();
  ctx.link.trace_file = trace;
  ASSERT_EQ(Run(TransferMode::ReceiveImage, ctx), 0);
  EXPECT_EQ(image_.bytes, radio_.bytes);
  // SetUp marked the image clean, so the receive itself must have cleared the flag.
  EXPECT_FALSE(image_.clean);
  EXPECT_EQ(detail_.blocks, 64);

  ASSERT_EQ(progress_.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(progress_[i], std::make_pair(i + 1, 64));

  std::vector<std::string> lines = Lines(ReadText(trace));
  ASSERT_EQ(lines.size(), 1u + 1 + 1 + 64 + 1);  // heading, request, echo, blocks, end
  EXPECT_EQ(lines[0], "# receive on " + device_);
  // The payload is the model 1234 and the version 0001 packed two decimal digits to a byte.
  EXPECT_NE(lines[1].find(" TX FE FE EE EF E2 12 34 00 01 FD"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" RX FE FE EE EF E2 12 34 00 01 FD"), std::string::npos) << lines[2];
  EXPECT_NE(lines.back().find(" RX FE FE EF EE E5 FD"), std::string::npos) << lines.back();
}

TEST_F(CloneTransferTest, SendDeliversEveryBlockFromSixteenOrFromZeroInReserveMode) {
  StartSim();
  for (bool reserve : {false, true}) {
    SCOPED_TRACE(reserve ? "reserve" : "normal");
    progress_.clear();
    TransferContext ctx = Context(reserve);
    // Taken anew on each pass, since a send must change neither the bytes nor the clean flag.
    const CloneImage before = image_;
    ASSERT_EQ(Run(TransferMode::SendImage, ctx), 0);
    EXPECT_EQ(image_.bytes, before.bytes);
    EXPECT_TRUE(image_.clean);

    // A normal send skips the block at address 0: 63 blocks from 0x010 to 0x3F0. Reserve mode
    // sends all 64.
    int first = reserve ? 0 : 16;
    int count = reserve ? 64 : 63;
    std::vector<std::string> lines = Lines(ReadText(received_path()));
    ASSERT_EQ(lines.size(), 1u + count);
    for (int i = 0; i < count; ++i) {
      int address = first + 16 * i;
      // A received line is address, count and data in hex without a checksum; the first normal one
      // starts with "001010", for address 0x0010 and 0x10 bytes.
      EXPECT_EQ(lines[1 + i], BytesToHex(std::string{static_cast<char>(address >> 8),
                                                     static_cast<char>(address), '\x10'}) +
                                  BytesToHex(ReadBytes(image_, address, 16)));
    }
    ASSERT_EQ(progress_.size(), static_cast<size_t>(count));
    EXPECT_EQ(progress_.front(), std::make_pair(1, count));
    EXPECT_EQ(progress_.back(), std::make_pair(count, count));
  }
}

// Noise before frames and frames split across reads change nothing.
class CloneTransferLineTest : public CloneTransferTest,
                              public ::testing::WithParamInterface<const char*> {};

// The three operations share one simulator run, so each must also leave the line fit for the next.
// The 64 received lines are one leading line and the 63 blocks of a normal send.
TEST_P(CloneTransferLineTest, AllThreeOperationsStillSucceed) {
  StartSim({std::string("--fault=") + GetParam()});
  TransferContext ctx = Context();
  ASSERT_EQ(Run(TransferMode::ReadIdentity, ctx), 0);
  EXPECT_EQ(identity_, "NSIM RADIO ONE  ");
  ASSERT_EQ(Run(TransferMode::SendImage, ctx), 0);
  EXPECT_EQ(Lines(ReadText(received_path())).size(), 64u);
  ASSERT_EQ(Run(TransferMode::ReceiveImage, ctx), 0);
  EXPECT_EQ(detail_.blocks, 64);
}

INSTANTIATE_TEST_SUITE_P(Faults, CloneTransferLineTest, ::testing::Values("noise", "split"));

struct FaultCase {
  const char* fault;
  TransferMode mode;
  TransferFault expected;
  // The -1 defaults mean "not checked"; 0 is a real address and a real block count, so it cannot
  // serve for that.
  int address = -1;  // the bad block's, when it matters
  int blocks = -1;   // blocks done before the end, when it matters
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of FaultCase.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.fault << "/" << int(c.mode);
}

class CloneTransferFaultTest : public CloneTransferTest,
                               public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CloneTransferFaultTest, EndsWith77AndLeavesTheImageAsItWas) {
  const FaultCase& c = GetParam();
  StartSim({std::string("--fault=") + c.fault});
  const CloneImage before = image_;
  TransferContext ctx = Context();
  // Several faults end only through silence, so the wait is cut to 300 ms for each of them.
  ctx.link.timeout = kShortTimeout;
  EXPECT_EQ(Run(c.mode, ctx), kErrTransferFailed);
  EXPECT_EQ(detail_.fault, c.expected);
  if (c.address >= 0) {
    EXPECT_EQ(detail_.address, c.address);
  }
  if (c.blocks >= 0) {
    EXPECT_EQ(detail_.blocks, c.blocks);
  }
  // Some receive cases fail after 63 good blocks, so this holds only if blocks stay out of the
  // image until the whole transfer has succeeded.
  EXPECT_EQ(image_.bytes, before.bytes);
  EXPECT_EQ(image_.clean, before.clean);
  EXPECT_EQ(identity_, "");
  EXPECT_EQ(version_, "0001");
}

constexpr auto kId = TransferMode::ReadIdentity;
constexpr auto kRx = TransferMode::ReceiveImage;
constexpr auto kTx = TransferMode::SendImage;

// The bad block follows five good ones, 0x000 to 0x040, so it is number 0x050 / 16 = 5 counted
// from zero. With address-008 the detail must give the address the frame carried, not the one that
// was due. Two cases both end with 63 of 64 blocks: without the last one, 0x3F0, the result is
// Incomplete, while a hole at 0x050 is reported as MissingBlock with its address.
INSTANTIATE_TEST_SUITE_P(
    Radio, CloneTransferFaultTest,
    ::testing::Values(FaultCase{"no-echo", kId, TransferFault::NoEcho},
                      FaultCase{"no-echo", kTx, TransferFault::NoEcho},
                      FaultCase{"echo-no-reply", kId, TransferFault::NoAnswer},
                      FaultCase{"echo-no-reply", kRx, TransferFault::NoAnswer},
                      FaultCase{"answer-no-echo", kId, TransferFault::AnswerWithoutEcho},
                      FaultCase{"wrong-model", kId, TransferFault::OtherModel},
                      FaultCase{"non-bcd", kId, TransferFault::BadIdentity},
                      FaultCase{"unknown-type", kId, TransferFault::UnknownType},
                      FaultCase{"bad-checksum", kRx, TransferFault::BadBlock, 0x050, 5},
                      FaultCase{"count-8", kRx, TransferFault::BadBlock, 0x050, 5},
                      FaultCase{"address-008", kRx, TransferFault::BadBlock, 0x008, 5},
                      FaultCase{"missing-3f0", kRx, TransferFault::Incomplete, -1, 63},
                      FaultCase{"dead-050", kRx, TransferFault::MissingBlock, 0x050, 63},
                      FaultCase{"gap", kRx, TransferFault::TimedOut, -1, 10},
                      FaultCase{"gap", kTx, TransferFault::TimedOut, -1, 9},
                      FaultCase{"hangup", kRx, TransferFault::PortFailed},
                      FaultCase{"hangup", kTx, TransferFault::PortFailed, -1, 9}));

// Paced at the line's speed, a receive takes in several blocks a wake; a
// radio that falls silent is still noticed at the block it stopped after.
TEST_F(CloneTransferTest, APacedReceiveThatStallsTimesOutAfterTheLastBlockThatCame) {
  // Passing false leaves out --fast, so the simulator keeps to the line's speed.
  StartSim({"--fault=gap"}, false);
  const CloneImage before = image_;
  TransferContext ctx = Context();
  EXPECT_EQ(Run(kRx, ctx), kErrTransferFailed);
  EXPECT_EQ(detail_.fault, TransferFault::TimedOut);
  EXPECT_EQ(detail_.blocks, 10);
  // Progress is still called once for each block, even when several are taken in together.
  ASSERT_EQ(progress_.size(), 10u);
  EXPECT_EQ(progress_.back(), std::make_pair(10, 64));
  EXPECT_EQ(image_.bytes, before.bytes);
}

TEST_F(CloneTransferTest, CancelEndsWith1AndASendClosesWithTheEndFrame) {
  StartSim();
  for (TransferMode mode : {kTx, kRx}) {
    SCOPED_TRACE(int(mode));
    progress_.clear();
    const CloneImage before = image_;
    TransferContext ctx = Context();
    std::string trace = (dir_ / "esc.txt").string();
    // Starts each pass without a trace, so last_sent can only come from the transfer just run.
    std::filesystem::remove(trace);
    ctx.link.trace_file = trace;
    // Turns true after the third progress call; exactly three calls are expected, so the transfer
    // has to ask before it reports a fourth block.
    ctx.cancel = [this]() { return progress_.size() >= 3; };
    EXPECT_EQ(Run(mode, ctx), kErrCancelled);
    EXPECT_EQ(detail_.fault, TransferFault::Cancelled);
    EXPECT_EQ(progress_.size(), 3u);
    EXPECT_EQ(image_.bytes, before.bytes);
    EXPECT_EQ(image_.clean, before.clean);
    std::string last_sent;
    for (const std::string& line : Lines(ReadText(trace))) {
      if (line.find(" TX ") != std::string::npos) last_sent = line.substr(line.find(" TX ") + 4);
    }
    // A cancelled send must still tell the radio that the data is over with E5. A cancelled
    // receive sends nothing after its request, so that stays the last TX line.
    EXPECT_EQ(last_sent, mode == kTx ? "FE FE EE EF E5 FD" : "FE FE EE EF E2 12 34 00 01 FD");
  }
}

TEST_F(CloneTransferTest, APortThatCannotBeOpenedEndsAtOnceWith77) {
  StartSim();
  // Keeps the port open through the loop, which is what makes the first case busy. Run returns the
  // same general code for both cases, and only detail_.error tells them apart.
  SerialPort holder;
  ASSERT_EQ(OpenSerialPort(device_, 2400, holder), 0);
  struct {
    std::string device;
    int error;
  } cases[] = {{device_, kErrPortBusy}, {(dir_ / "ttyNONE").string(), kErrFileNotFound}};
  for (const auto& c : cases) {
    TransferContext ctx = Context();
    ctx.link.device = c.device;
    EXPECT_EQ(Run(kId, ctx), kErrTransferFailed);
    EXPECT_EQ(detail_.fault, TransferFault::PortOpen);
    EXPECT_EQ(detail_.error, c.error);
  }
}

}  // namespace
}  // namespace lmr
