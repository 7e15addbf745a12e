/*
 * Checks the exact text PortLine gives for ports that are ready, in use, denied or failing to
 * open. No device is needed, since the SerialPortInfo values are filled in by hand.
 */
#include "startup/list_ports.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lmr {
namespace {

TEST(PortLineTest, OneLinePerPortSayingWhetherThisUserCanUseIt) {
  SerialPortInfo usb{.device = "/dev/ttyUSB0",
                     .stable = "/dev/serial/by-id/usb-Cable_A1-if00-port0",
                     .usb_id = "1234:5678",
                     .product = "USB Serial Cable",
                     .group = "dialout"};
  SerialPortInfo plain{.device = "/dev/ttyS0", .group = "dialout"};
  struct {
    SerialPortInfo port;
    const char* expected;
  } cases[] = {
      {usb,
       "/dev/serial/by-id/usb-Cable_A1-if00-port0 -> /dev/ttyUSB0  USB 1234:5678 USB Serial "
       "Cable  ready"},
      {plain, "/dev/ttyS0  ready"},
  };
  for (const auto& c : cases) EXPECT_EQ(PortLine(c.port), c.expected);

  // From here plain is changed step by step, so each check builds on the fields left by the one
  // before.
  plain.holder = "terminal-app (pid 4321)";
  EXPECT_EQ(PortLine(plain), "/dev/ttyS0  in use by terminal-app (pid 4321)");
  plain.holder.clear();
  plain.access_error = EACCES;
  EXPECT_EQ(PortLine(plain),
            "/dev/ttyS0  permission denied: join group dialout (sudo usermod -aG dialout $USER, "
            "then log in again)");
  plain.group_joined = true;
  EXPECT_EQ(PortLine(plain),
            "/dev/ttyS0  permission denied: this login is not yet in group dialout (log out and "
            "in again)");
  // group_joined is still true, but ENOENT is no permission error, so the group advice gives way
  // to strerror's text.
  plain.access_error = ENOENT;
  EXPECT_EQ(PortLine(plain), "/dev/ttyS0  cannot be opened: No such file or directory");
}

}  // namespace
}  // namespace lmr
