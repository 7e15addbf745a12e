#include "fleet/fleet_command.h"

#include <cstdio>

#include "files/clone_file.h"
#include "fleet/display.h"
#include "fleet/job.h"
#include "fleet/unit_images.h"
#include "platform/errors.h"
#include "platform/interrupts.h"
#include "platform/port_list.h"
#include "platform/terminal_size.h"
#include "platform/tty.h"
#include "settings/settings_text.h"

namespace lmr {

namespace {

int Refuse(const std::string& line) {
  std::fprintf(stderr, "lmrconfig: %s\n", line.c_str());
  return 2;
}

std::string JournalOf(const FleetRequest& request) {
  return request.journal.empty() ? DefaultJournalPath(request.manifest) : request.journal;
}

bool ReadJobFiles(const FleetRequest& request, Manifest& manifest,
                  std::vector<JournalEntry>& entries) {
  std::vector<std::string> errors;
  ReadManifest(request.manifest, manifest, errors);
  if (errors.empty()) ReadJournal(JournalOf(request), entries, errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  return errors.empty();
}

}  // namespace

std::vector<std::string> SplitPorts(const std::string& list) {
  std::vector<std::string> ports;
  size_t at = 0;
  while (at <= list.size()) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    std::string port = list.substr(at, comma - at);
    while (!port.empty() && port.front() == ' ') port.erase(0, 1);
    while (!port.empty() && port.back() == ' ') port.pop_back();
    bool repeat = false;
    for (const std::string& p : ports) repeat = repeat || p == port;
    if (!port.empty() && !repeat) ports.push_back(port);
    at = comma + 1;
  }
  return ports;
}

int RunFleetStatusCommand(const FleetRequest& request) {
  Manifest manifest;
  std::vector<JournalEntry> entries;
  if (!ReadJobFiles(request, manifest, entries)) return 2;
  std::fputs(StatusReport(manifest, entries).c_str(), stdout);
  std::vector<UnitStatus> statuses = UnitStatuses(manifest, entries);
  for (const UnitStatus& status : statuses) {
    if (status.progress != UnitProgress::Done) return 1;
  }
  return 0;
}

int RunFleetCommand(const Definition& def, const FleetRequest& request) {
  if (request.template_file.empty()) return Refuse("--fleet needs a template clone file");
  FleetPlan plan{.def = def};
  // Every fault of the manifest, its keys and each unit's values, is
  // reported at once, before any radio is touched.
  std::vector<std::string> faults;
  const SettingsModel model = BuildSettingsModel(def);
  const bool reserve_mode = request.link.reserve_mode;
  ReadManifest(request.manifest, plan.manifest, faults,
               [&](const std::string& key) { return KeyRefusal(model, reserve_mode, key); });
  CloneImage template_image;
  if (int err = LoadCloneFile(template_image, request.template_file, def.model_code,
                              def.model_version, def.radio_type);
      err != 0) {
    for (const std::string& line : faults) std::fprintf(stderr, "%s\n", line.c_str());
    return Refuse("cannot load the template " + request.template_file + " (error " +
                  std::to_string(err) + ")");
  }
  NormalizeImage(template_image, def.model_code);
  for (const ManifestUnit& unit : plan.manifest.units) {
    CloneImage image = template_image;
    ApplyUnitSettings(model, def, reserve_mode, plan.manifest.path, unit, image, faults);
    NormalizeImage(image, def.model_code);
    plan.images.push_back(image);
  }
  OrderByLine(plan.manifest.path, faults);
  std::vector<JournalEntry> entries;
  if (faults.empty()) ReadJournal(JournalOf(request), entries, faults);
  if (!faults.empty()) {
    for (const std::string& line : faults) std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
  }

  plan.journal = JournalOf(request);
  std::vector<UnitStatus> statuses = UnitStatuses(plan.manifest, entries);
  int done = 0;
  for (const UnitStatus& status : statuses) done += status.progress == UnitProgress::Done;
  if (done == static_cast<int>(statuses.size())) {
    std::printf("%d of %d done: nothing left to program\n", done, done);
    return 0;
  }
  if (int err = OpenJournal(plan.journal); err != 0) {
    return Refuse("cannot write the journal " + plan.journal + " (error " + std::to_string(err) +
                  ")");
  }
  plan.ports = request.ports;
  if (plan.ports.empty()) {
    for (const SerialPortInfo& info : ListSerialPorts()) {
      if (!info.usb_id.empty())
        plan.ports.push_back(info.stable.empty() ? info.device : info.stable);
    }
  }
  if (plan.ports.empty()) {
    return Refuse("no USB serial device found: name the ports with --ports=DEVICE,DEVICE,...");
  }
  plan.link = request.link;
  plan.write = request.write;

  FleetJob job(plan);
  for (size_t i = 0; i < statuses.size(); ++i) job.units[i] = statuses[i].progress;
  CatchInterrupts();
  job.stop_requested = [] { return InterruptCount() > 0; };
  job.stop_fd = InterruptFd();
  FleetDisplay display;
  display.terminal = IsTerminal(1);
  if (display.terminal) display.width = TerminalColumns(1, 80);
  int status = RunFleetJob(job, [&display](FleetJob& j) { Redraw(display, j); });
  if (!job.journal_error.empty()) {
    std::fprintf(stderr, "lmrconfig: %s\n", job.journal_error.c_str());
    return 1;
  }
  return status;
}

}  // namespace lmr
