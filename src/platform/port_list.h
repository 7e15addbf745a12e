// The serial devices of this system, found from /sys, /dev and /proc without
// opening any of them: opening a port that is not the cable can upset the
// equipment on it.
#pragma once

#include <string>
#include <vector>

namespace lmr {

struct SerialPortInfo {
  std::string device{};       // "/dev/ttyUSB0"
  std::string stable{};       // its name under /dev/serial/by-id/, "" when none
  std::string usb_id{};       // "1234:5678" when on USB
  std::string product{};      // the USB product name, when known
  int access_error = 0;       // errno of a read-write access check; 0: this user may open it
  std::string group{};        // the device's group
  bool group_joined = false;  // the user is in that group, though perhaps not in this login
  bool group_active = false;  // this login has that group
  std::string holder{};       // "terminal-app (pid 4321)" when another program has it open
};

// Where to look; tests point these into a temporary tree.
struct PortRoots {
  std::string sys_tty = "/sys/class/tty";
  std::string dev = "/dev";
  std::string by_id = "/dev/serial/by-id";
  std::string proc = "/proc";
  std::vector<std::string> lock_dirs = {"/run/lock", "/var/lock"};
};

// Devices with hardware behind them (legacy ports without a UART left out),
// sorted by device name.
std::vector<SerialPortInfo> ListSerialPorts(const PortRoots& roots = {});

// The name of the group that owns path, "" when it cannot be told.
std::string DeviceGroupName(const std::string& path);

}  // namespace lmr
