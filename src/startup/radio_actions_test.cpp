/*
 * Drives the screen's radio actions against a simulated radio and an in-memory console, then
 * checks the error code, the messages, the image and the text on the display. The fixture's parts
 * are shared through one RadioContext, and a test calls Connect before an action so that the port
 * leads to the simulator.
 */
#include "startup/radio_actions.h"

#include <gtest/gtest.h>

#include "link/radio_sim_fixture.h"
#include "platform/errors.h"
#include "screen/keys.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

class RadioActionsTest : public RadioSimTest {
 protected:
  void SetUp() override {
    RadioSimTest::SetUp();
    ui_.console = &console_;
    def_.model_code = std::string(kTestModel);
    def_.model_version = "0001";
    def_.radio_type = 'N';
    def_.menus[4].row = 3;
    def_.menus[4].column = 10;
    def_.menus[4].width = 14;
    def_.status_title = "TEST-9 Programmer";
    settings_.backup_dir = (dir_ / "backups").string();
    settings_.link_timeout = kShortTimeout;
  }

  // The simulator's terminal becomes COM1, which the default com_port of 1 selects.
  void Connect(std::vector<std::string> options = {}) {
    StartSim(std::move(options));
    settings_.com1_device = device_;
  }

  std::string TextAt(int row, int col, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(ui_.display.CharAt(row, col + i));
    return text;
  }

  MemoryConsole console_{80, 25};
  Ui ui_;
  Definition def_;
  Settings settings_;
  // These are references, so a later change to def_ or settings_ is seen by the next action.
  RadioContext rc_{ui_, image_, def_, settings_};
};

TEST_F(RadioActionsTest, IdentityBoxShowsNameOptionAndVersionBesideMenu4) {
  Connect({"--type=N", "--name=DEPOT RADIO"});
  console_.PushKeys({"x"});
  ShowRadioIdentity(rc_);
  EXPECT_EQ(ui_.error_code, 0);
  EXPECT_EQ(console_.PendingKeys(), 0u);  // it waited for the key
  // Frame from row 6, column 24 to row 10, column 40; text one column in.
  EXPECT_EQ(TextAt(7, 25, 15), "DEPOT RADIO    ");
  EXPECT_EQ(TextAt(8, 25, 15), "Option: None   ");
  EXPECT_EQ(TextAt(9, 25, 15), "Version: 1.0   ");
  EXPECT_NE(TextAt(6, 24, 1), " ");
  EXPECT_NE(TextAt(10, 40, 1), " ");
}

TEST_F(RadioActionsTest, ReceiveChecksTheRadioTypeBeforeTouchingTheImage) {
  Connect({"--type=f"});
  // This copy lets the test prove that a refused radio leaves every byte alone.
  const CloneImage before = image_;
  EXPECT_FALSE(ReceiveFromRadio(rc_));
  EXPECT_EQ(ui_.error_code, kErrTransferFailed);
  EXPECT_EQ(image_.bytes, before.bytes);
  EXPECT_TRUE(image_.clean);

  def_.radio_type = 'F';  // the same letter ignoring case
  EXPECT_TRUE(ReceiveFromRadio(rc_));
  EXPECT_EQ(ui_.error_code, 0);
  EXPECT_EQ(image_.bytes, radio_.bytes);
  EXPECT_FALSE(image_.clean);
  // "Receiving " takes 10 columns, and 64 blocks at one letter for every two give 32 more.
  EXPECT_EQ(TextAt(25, 1, 10 + 32), "Receiving " + std::string(32, 'o'));
}

TEST_F(RadioActionsTest, SendKeepsTheCleanFlagAndEscFromTheKeyboardCancelsIt) {
  Connect();
  SendToRadio(rc_);
  EXPECT_EQ(ui_.error_code, 0);
  EXPECT_TRUE(image_.clean);
  // Without reserve mode 63 blocks are sent, and the simulator's record has one line ahead of
  // them: 64 in all.
  EXPECT_EQ(Lines(ReadText(received_path())).size(), 64u);
  EXPECT_EQ(ui_.notice.rfind("programmed and verified PC IMAGE (TEST-9) in ", 0), 0u) << ui_.notice;
  EXPECT_NE(ui_.notice.find(", backup SIM_RADIO_ONE-1234-"), std::string::npos) << ui_.notice;

  // The Esc is already waiting when the second send starts, so the cancel does not depend on
  // timing.
  console_.PushTypeAhead(KeyEsc);
  SendToRadio(rc_);
  EXPECT_EQ(ui_.error_code, kErrCancelled);
}

TEST_F(RadioActionsTest, FailedTransfersKeepTheirErrorAndSayWhy) {
  Connect({"--fault=echo-no-reply"});
  SendToRadio(rc_);
  EXPECT_EQ(ui_.error_code, kErrTransferFailed);
  const std::string reason =
      device_ + ": the cable echoes but the radio does not answer - is it in clone mode?";
  EXPECT_EQ(ui_.error_reason, reason);
  EXPECT_FALSE(ReceiveFromRadio(rc_));
  EXPECT_EQ(ui_.error_reason, reason);

  // The first simulator is stopped before Connect starts another with a different type.
  StopChild(sim_);
  Connect({"--type=L"});
  EXPECT_FALSE(ReceiveFromRadio(rc_));
  EXPECT_EQ(ui_.error_reason,
            device_ + ": the radio is of type L, but this definition is for type N radios");
}

}  // namespace
}  // namespace lmr
