/*
 * Feeds hand-made TransferDetail values to TransferFailureText and compares whole messages, so no
 * port or radio is needed. The second test asks the system for a real device's group, because that
 * name varies between machines.
 */
#include "link/transfer_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/port_list.h"

namespace lmr {
namespace {

TEST(TransferFailureTextTest, NamesTheCauseAndWhatToDo) {
  // Each detail sets just the fields its message uses; the others keep their defaults.
  struct {
    TransferDetail detail;
    const char* expected;
  } cases[] = {
      {{.fault = TransferFault::NoAnswer},
       "is the radio in clone mode? \xE2\x80\x94 the cable echoes but the radio does not answer"},
      {{.fault = TransferFault::AnswerWithoutEcho},
       "check the cable \xE2\x80\x94 the radio answers but the cable gives no echo"},
      {{.fault = TransferFault::BadBlock, .blocks = 5, .address = 0x50},
       "check the cable and try again \xE2\x80\x94 bad block at 0x050 after block 5"},
      {{.fault = TransferFault::OtherModel, .radio_model = "1235"},
       "the radio is another model (model code 1235, this definition is for 1234)"},
      {{.fault = TransferFault::TimedOut, .blocks = 9},
       "is the radio still connected? \xE2\x80\x94 time-out after block 9: nothing came for 0.3 s"},
      {{.fault = TransferFault::PortOpen, .error = kErrFileNotFound},
       "is the adapter plugged in? (see --list-ports) \xE2\x80\x94 cannot open "
       "/nonexistent/ttyUSB9: "
       "no such device"},
  };
  for (const auto& c : cases) {
    // The 300 ms passed here are what the time-out case shows as 0.3 s; the other cases do not use
    // them.
    EXPECT_EQ(TransferFailureText(c.detail, "/nonexistent/ttyUSB9", "1234",
                                  std::chrono::milliseconds(300)),
              c.expected);
  }
}

TEST(TransferFailureTextTest, PermissionDeniedNamesTheDevicesGroup) {
  // /dev/null's group stands in for a serial device's.
  std::string group = DeviceGroupName("/dev/null");
  // An empty name would bring in the "dialout" fallback and make the comparison below meaningless.
  ASSERT_FALSE(group.empty());
  TransferDetail detail{.fault = TransferFault::PortOpen, .error = kErrPermissionDenied};
  EXPECT_EQ(
      TransferFailureText(detail, "/dev/null", "1234"),
      "is the user in group " + group + "? \xE2\x80\x94 cannot open /dev/null: permission denied");
  // A path with no device behind it has no group to look up, which is the case for the fallback
  // name.
  EXPECT_EQ(TransferFailureText(detail, "/nonexistent/tty", "1234"),
            "is the user in group dialout? \xE2\x80\x94 cannot open /nonexistent/tty: "
            "permission denied");
}

}  // namespace
}  // namespace lmr
