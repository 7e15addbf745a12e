// The fleet program: the front executes it for --fleet and --fleet-status,
// so that only this program loads the fleet's stores.
#include "fleet/fleet_command.h"
#include "startup/command_line.h"
#include "startup/program.h"
#include "startup/radio_actions.h"
#include "startup/radio_write.h"
#include "startup/startup.h"

namespace lmr {
namespace {

WriteStep StepOf(WritePhase phase) {
  switch (phase) {
    case WritePhase::Identify:
      return WriteStep::Identify;
    case WritePhase::Backup:
      return WriteStep::Backup;
    case WritePhase::Write:
      return WriteStep::Write;
    case WritePhase::Verify:
      return WriteStep::Verify;
  }
  return WriteStep::Identify;
}

// A fleet job writes each unit as --write does: identify, back up, send and
// read back, by the settings' backup and verify options.
FleetRequest FleetOf(const CommandLine& cl, const Settings& s, const Definition* def) {
  FleetRequest request;
  request.manifest = cl.batch_file;
  request.template_file = cl.current_file;
  request.ports = SplitPorts(cl.ports);
  request.journal = cl.journal;
  request.link = LinkSettingsOf(s);
  if (def == nullptr) return request;
  WriteOptions options{.backup = s.backup, .backup_dir = s.backup_dir, .verify = s.verify};
  request.write = [def, options](const CloneImage& image, const LinkSettings& link,
                                 const UnitWriteHooks& hooks) {
    WriteHooks write_hooks;
    write_hooks.progress = [&hooks](WritePhase phase, int done, int total) {
      if (hooks.progress) hooks.progress(StepOf(phase), done, total);
    };
    write_hooks.cancel = hooks.cancel;
    write_hooks.cancel_fd = hooks.cancel_fd;
    WriteOutcome outcome = WriteToRadio(image, *def, link, options, write_hooks);
    return UnitWriteResult{.result = outcome.result,
                           .step = StepOf(outcome.phase),
                           .failure = outcome.failure,
                           .backup_path = outcome.backup_path};
  };
  return request;
}

int RunFleet(const CommandLine& cl, const Settings& s, const Definition* def) {
  if (def == nullptr) return RunFleetStatusCommand(FleetOf(cl, s, nullptr));
  return RunFleetCommand(*def, FleetOf(cl, s, def));
}

}  // namespace
}  // namespace lmr

int main(int argc, char** argv) {
  return lmr::RunProgram(argc, argv, lmr::RunFleet);
}
