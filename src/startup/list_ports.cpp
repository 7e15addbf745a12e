/*
 * Prints one line for each serial device found, ending in whether this user can open it.
 * RunListPorts gets the ports from ListSerialPorts, PortLine builds the text, and AccessText turns
 * the error, holder and group fields into its last part.
 */
#include "startup/list_ports.h"

#include <cstdio>
#include <cstring>

namespace lmr {

namespace {

// Whether this user can open the port, and what to do when not.
std::string AccessText(const SerialPortInfo& port) {
  if (port.access_error == 0) {
    return port.holder.empty() ? "ready" : "in use by " + port.holder;
  }
  if (port.access_error == EACCES || port.access_error == EPERM) {
    if (port.group.empty()) return "permission denied";
    // The membership is recorded but this login does not have it yet, so the advice is a new
    // login, not usermod again.
    if (port.group_joined && !port.group_active) {
      return "permission denied: this login is not yet in group " + port.group +
             " (log out and in again)";
    }
    return "permission denied: join group " + port.group + " (sudo usermod -aG " + port.group +
           " $USER, then log in again)";
  }
  return std::string("cannot be opened: ") + std::strerror(port.access_error);
}

}  // namespace

std::string PortLine(const SerialPortInfo& port) {
  std::string line = port.stable.empty() ? port.device : port.stable + " -> " + port.device;
  if (!port.usb_id.empty()) {
    line += "  USB " + port.usb_id;
    // The product name is shown only along with a USB id.
    if (!port.product.empty()) line += " " + port.product;
  }
  return line + "  " + AccessText(port);
}

int RunListPorts(const PortRoots& roots) {
  std::vector<SerialPortInfo> ports = ListSerialPorts(roots);
  if (ports.empty()) {
    std::puts("no serial devices found (is the cable's adapter plugged in?)");
  }
  for (const SerialPortInfo& port : ports) std::printf("%s\n", PortLine(port).c_str());
  return 0;
}

}  // namespace lmr
