// The fleet program: the front executes it for --fleet and --fleet-status,
// so that only this program loads the fleet's stores.
#include "fleet/fleet_command.h"
#include "startup/command_line.h"
#include "startup/program.h"
#include "startup/radio_actions.h"
#include "startup/startup.h"

namespace lmr {
namespace {

// A fleet job writes each unit as --write does: identify, back up, send and
// read back, by the settings' backup and verify options.
FleetRequest FleetOf(const CommandLine& cl, const Settings& s) {
  FleetRequest request;
  request.manifest = cl.batch_file;
  request.template_file = cl.current_file;
  request.ports = SplitPorts(cl.ports);
  request.ledger = cl.ledger;
  request.journal = cl.journal;
  request.bench = cl.bench_name;
  request.csv = cl.csv;
  request.link = LinkSettingsOf(s);
  request.write = {.backup = s.backup, .backup_dir = s.backup_dir, .verify = s.verify};
  return request;
}

int RunFleet(const CommandLine& cl, const Settings& s, const Definition* def) {
  if (def == nullptr) return RunFleetStatusCommand(FleetOf(cl, s));
  return RunFleetCommand(*def, FleetOf(cl, s));
}

}  // namespace
}  // namespace lmr

int main(int argc, char** argv) {
  return lmr::RunProgram(argc, argv, lmr::RunFleet);
}
