// --list-ports: every serial device the user could mean, one line each.
#pragma once

#include <string>

#include "platform/port_list.h"

namespace lmr {

// "/dev/serial/by-id/usb-... -> /dev/ttyUSB0  USB 1234:5678 USB Serial Cable  ready".
std::string PortLine(const SerialPortInfo& port);

// Prints the lines on standard output; exit status 0.
int RunListPorts(const PortRoots& roots = {});

}  // namespace lmr
