// The fleet commands: --fleet runs a job, --fleet-status reports on one.
#pragma once

#include <string>
#include <vector>

#include "definition/definition.h"
#include "link/clone_transfer.h"
#include "radio/safe_write.h"

namespace lmr {

struct FleetRequest {
  std::string manifest;
  std::string template_file;
  std::vector<std::string> ports;  // empty: every USB serial device
  std::string ledger;              // empty: the manifest's name with .ledger
  std::string journal;             // a CSV journal written as each attempt ends; "" for none
  std::string bench;               // empty: the host name
  bool csv = false;                // --fleet-status as CSV lines
  LinkSettings link{};             // all but the device, which is each port's
  WriteOptions write{};            // backup and verify, as --write
};

// "DEV,DEV,..." as a list, blanks and repeats left out.
std::vector<std::string> SplitPorts(const std::string& list);

// def is the definition as read (the manifest's keys are its settings keys).
// Exit status: 0 when every unit is done, 1 when some are not, 2 when the
// job could not start (manifest, template, ledger, journal, backup folder
// or ports).
int RunFleetCommand(const Definition& def, const FleetRequest& request);
// Prints which units are done, failed or still to do (or, with csv, every
// attempt as a journal line); 0 when all are done.
int RunFleetStatusCommand(const FleetRequest& request);

}  // namespace lmr
