/*
 * Checks ListSerialPorts against a hand-built tree instead of the machine's own devices. The
 * fixture lays out plain files, directories and symlinks under a temporary directory and points
 * every PortRoots member into it, so the result does not depend on the hardware present. Each test
 * lists the ports once and compares them by index, which relies on the sorting by device name.
 */
#include "platform/port_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/temp_directory.h"

namespace lmr {
namespace {

namespace fs = std::filesystem;

// A small /sys, /dev and /proc: a USB adapter with a stable name, a legacy
// port with a UART and one without, a virtual terminal, and a process of
// this user holding the second USB adapter.
class PortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.path;
    roots_ = {.sys_tty = Path("sys/class/tty"),
              .dev = Path("dev"),
              .by_id = Path("dev/serial/by-id"),
              .proc = Path("proc"),
              .lock_dirs = {Path("lock")}};
    for (const char* dir : {"sys/class/tty", "dev/serial/by-id", "proc", "lock"}) {
      fs::create_directories(root_ / dir);
    }
    // The USB attributes sit one directory above the interface directory that the tty's device
    // link names, so the lookup has to climb from the link's target to find them.
    fs::path usb = root_ / "sys/devices/usb1/1-1";
    Write(usb / "idVendor", "1234\n");
    Write(usb / "idProduct", "5678\n");
    Write(usb / "product", "USB Serial Cable\n");
    Tty("ttyUSB0", usb / "1-1:1.0");
    Tty("ttyUSB1", root_ / "sys/devices/usb1/1-2/1-2:1.0");
    // The type file tells these two apart: 4 keeps ttyS0 in the list, 0 drops ttyS1 as a port
    // without a UART.
    Tty("ttyS0", root_ / "sys/devices/platform/serial8250/0", "4\n");
    Tty("ttyS1", root_ / "sys/devices/platform/serial8250/1", "0\n");
    fs::create_directories(root_ / "sys/class/tty/tty1");  // no device behind it
    Write(root_ / "dev/tty1", "");
    // The relative target resolves from dev/serial/by-id two levels up, to dev/ttyUSB0.
    fs::create_symlink("../../ttyUSB0", root_ / "dev/serial/by-id/usb-Cable_A1B2-if00-port0");
    fs::create_directories(root_ / "proc/4321/fd");
    Write(root_ / "proc/4321/comm", "terminal-app\n");
    // An entry in a process's fd directory links to the path it has open, here exactly the device
    // path that the list reports.
    fs::create_symlink(root_ / "dev/ttyUSB1", root_ / "proc/4321/fd/3");
  }

  std::string Path(const char* part) const { return (root_ / part).string(); }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // An empty type writes no type file, which is how the two USB ports are made. The node in dev is
  // a plain file owned by the test's user, so the access check on it succeeds.
  void Tty(const std::string& name, const fs::path& device_dir, const std::string& type = "") {
    fs::create_directories(device_dir);
    fs::path entry = root_ / "sys/class/tty" / name;
    fs::create_directories(entry);
    fs::create_directory_symlink(device_dir, entry / "device");
    if (!type.empty()) Write(entry / "type", type);
    Write(root_ / "dev" / name, "");
  }

  TempDirectory temp_;
  fs::path root_;
  PortRoots roots_;
};

TEST_F(PortListTest, ListsHardwarePortsWithStableNamesUsbIdsAndHolders) {
  std::vector<SerialPortInfo> ports = ListSerialPorts(roots_);
  // Five entries exist, but ttyS1 and tty1 must be missing. This has to be an ASSERT, as the
  // indexing below would run past a shorter list.
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].device, Path("dev/ttyS0"));
  EXPECT_EQ(ports[0].stable, "");
  EXPECT_EQ(ports[0].usb_id, "");
  EXPECT_EQ(ports[1].device, Path("dev/ttyUSB0"));
  EXPECT_EQ(ports[1].stable, Path("dev/serial/by-id/usb-Cable_A1B2-if00-port0"));
  EXPECT_EQ(ports[1].usb_id, "1234:5678");
  EXPECT_EQ(ports[1].product, "USB Serial Cable");
  EXPECT_EQ(ports[1].holder, "");
  EXPECT_EQ(ports[2].device, Path("dev/ttyUSB1"));
  EXPECT_EQ(ports[2].usb_id, "");  // no USB attributes above it in this tree
  EXPECT_EQ(ports[2].holder, "terminal-app (pid 4321)");
  for (const SerialPortInfo& port : ports) {
    EXPECT_EQ(port.access_error, 0) << port.device;  // the test's own files
    EXPECT_FALSE(port.group.empty()) << port.device;
  }
}

TEST_F(PortListTest, ALockFileOfALiveProcessMarksThePortAsHeld) {
  fs::create_directories(root_ / "proc/777");
  Write(root_ / "proc/777/comm", "dialer\n");
  // The number is padded to ten characters, the usual form of such lock files, so the blanks
  // before it must be skipped.
  Write(root_ / "lock/LCK..ttyS0", "       777\n");
  Write(root_ / "lock/LCK..ttyUSB0", "       999\n");  // stale: no such process
  std::vector<SerialPortInfo> ports = ListSerialPorts(roots_);
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].holder, "dialer (pid 777, lock file)");
  EXPECT_EQ(ports[1].holder, "");
}

}  // namespace
}  // namespace lmr
