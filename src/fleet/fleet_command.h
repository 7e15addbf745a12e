// The fleet commands: --fleet runs a job, --fleet-status reports on one.
#pragma once

#include <string>
#include <vector>

#include "definition/definition.h"
#include "fleet/job.h"
#include "link/clone_transfer.h"

namespace lmr {

struct FleetRequest {
  std::string manifest;
  std::string template_file;
  std::vector<std::string> ports;  // empty: every USB serial device
  std::string journal;             // empty: the manifest's name with .journal
  LinkSettings link{};             // all but the device, which is each port's
  UnitWriter write{};              // identify, back up, send, read back
};

// "DEV,DEV,..." as a list, blanks and repeats left out.
std::vector<std::string> SplitPorts(const std::string& list);

// def is the definition as read (the manifest's keys are its settings keys).
// Exit status: 0 when every unit is done, 1 when some are not, 2 when the
// job could not start (manifest, template, journal or ports).
int RunFleetCommand(const Definition& def, const FleetRequest& request);
// Prints which units are done, failed or still to do; 0 when all are done.
int RunFleetStatusCommand(const FleetRequest& request);

}  // namespace lmr
