/*
 * Runs or reports on a job that writes one template clone file, varied per unit, to many radios.
 * The run command builds and checks each unit's image, opens the ledger, works out what is still
 * to do, then hands a filled plan to RunFleetJob and redraws from its callback. The status command
 * reads the same ledger, or an older journal when there is none, and transfers nothing. Nearly all
 * checks come before the first transfer, and a job that cannot start ends with status 2.
 */
#include "fleet/fleet_command.h"

#include <chrono>
#include <cstdio>

#include "files/clone_file.h"
#include "fleet/bench_report.h"
#include "fleet/display.h"
#include "fleet/job.h"
#include "fleet/journal.h"
#include "fleet/open_ledger.h"
#include "fleet/postgres_place.h"
#include "fleet/unit_images.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/port_list.h"
#include "platform/process.h"
#include "platform/sha256.h"
#include "platform/shown_text.h"
#include "platform/terminal_size.h"
#include "platform/tty.h"
#include "radio/backup.h"
#include "settings/settings_text.h"

namespace lmr {

namespace {

// Returns 2, the could-not-start status, so that callers can print and leave in one statement.
int Refuse(const std::string& line) {
  std::fprintf(stderr, "lmrconfig: %s\n", ShownText(line).c_str());
  return 2;
}

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", ShownText(line).c_str());
}

// Wall-clock time, not a steady clock: it is set against attempts and leases that other processes
// recorded, as in job.cpp.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string LedgerOf(const FleetRequest& request) {
  return request.ledger.empty() ? DefaultLedgerPath(request.manifest) : request.ledger;
}

// The journal an older job of this manifest kept, by its exact name.
std::string OldJournalOf(const FleetRequest& request) {
  return request.journal.empty() ? DefaultJournalPath(request.manifest) : request.journal;
}

// Both commands use this one rule, so status judges the attempts under the same bench name a run
// gives its claims.
std::string BenchOf(const FleetRequest& request) {
  return request.bench.empty() ? HostName() : request.bench;
}

std::string FileSha256(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return Sha256Hex(bytes);
}

// images[i] must belong to manifest.units[i]. With fewer images than units, as when status passes
// none, the digests left over stay empty.
std::vector<LedgerUnit> UnitsOf(const Manifest& manifest, const std::vector<CloneImage>& images) {
  std::vector<LedgerUnit> units;
  for (size_t i = 0; i < manifest.units.size(); ++i) {
    std::string digest;
    if (i < images.size()) {
      const CloneImage& image = images[i];
      digest = Sha256Hex(
          std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
    }
    units.push_back({manifest.units[i].name, digest});
  }
  return units;
}

// Whether a ledger is there already (a server always holds one); false with
// a line printed when the place is no plain file.
bool LedgerState(const std::string& place, bool& exists) {
  exists = IsPostgresPlace(place);
  if (exists) return true;
  // A missing file is no error here: it comes back as kErrNone with exists false.
  if (int err = PlainFileState(place, exists); err != kErrNone) {
    Refuse("the ledger " + place + ": " + ErrorWords(err));
    return false;
  }
  return true;
}

// The old journal's attempts, when the ledger is new; false (after saying
// why) when the journal is there but cannot be read.
bool ReadOldAttempts(const std::string& journal, std::vector<Attempt>& attempts) {
  std::vector<std::string> errors;
  // No journal at all counts as no attempts. The error lines are printed even when the read
  // succeeds.
  int err = ReadOldJournal(journal, attempts, errors);
  PrintLines(errors);
  return err == kErrNone || err == kErrFileNotFound;
}

}  // namespace

std::vector<std::string> SplitPorts(const std::string& list) {
  std::vector<std::string> ports;
  size_t at = 0;
  // The test is <= so that an empty last piece still ends the loop cleanly. "a, b,,a" gives a and
  // b: the empty third piece and the repeated a are dropped, then at becomes 8, past the size of
  // 7. An empty list gives no ports, which a run takes as a request to look for them.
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
  std::vector<std::string> errors;
  // Keys are not checked against the settings here, so status needs neither the definition nor the
  // template.
  ReadManifest(request.manifest, manifest, errors);
  if (!errors.empty()) {
    PrintLines(errors);
    return 2;
  }
  std::vector<LedgerUnit> units = UnitsOf(manifest, {});
  std::vector<Attempt> attempts;
  const std::string place = LedgerOf(request);
  bool exists = false;
  if (!LedgerState(place, exists)) return 2;
  if (exists) {
    std::string error;
    std::unique_ptr<Ledger> ledger = OpenLedger(place, request.manifest, error);
    std::vector<LedgerUnit> stored;
    // The null test must come first, as ReadJob is called through the pointer. The stored units
    // are not used: the report follows the manifest as it is now.
    if (ledger == nullptr || ledger->ReadJob(stored, attempts, error) != 0) return Refuse(error);
  } else if (!ReadOldAttempts(OldJournalOf(request), attempts)) {
    return 2;
  }
  const std::string bench = BenchOf(request);
  const int64_t now = NowMs();
  if (request.csv) {
    std::string text = JournalHeader();
    for (const Attempt& attempt : attempts) text += JournalLine(attempt);
    std::fputs(text.c_str(), stdout);
  } else {
    std::fputs(
        (StatusReport(units, attempts, bench, now) + BenchReport(attempts, bench, now)).c_str(),
        stdout);
  }
  // The exit status is worked out the same way for CSV and for the report.
  for (const UnitStanding& s : UnitStandings(units, attempts, bench, now)) {
    if (s.state != UnitState::Done) return 1;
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
  // Without a template no unit's values can be checked, so the manifest faults found so far are
  // printed before leaving.
  if (int err = LoadCloneFile(template_image, request.template_file, def.model_code,
                              def.model_version, def.radio_type);
      err != 0) {
    PrintLines(faults);
    return Refuse("cannot load the template " + request.template_file + ": " + ErrorSentence(err));
  }
  NormalizeImage(template_image, def.model_code);
  for (const ManifestUnit& unit : plan.manifest.units) {
    // Each unit starts from a fresh copy, so one unit's settings cannot carry over into the next.
    // Pushing in manifest order keeps the indexes UnitsOf relies on.
    CloneImage image = template_image;
    ApplyUnitSettings(model, def, reserve_mode, plan.manifest.path, unit, image, faults);
    NormalizeImage(image, def.model_code);
    plan.images.push_back(image);
  }
  OrderByLine(plan.manifest.path, faults);
  if (!faults.empty()) {
    PrintLines(faults);
    return 2;
  }

  // Every place the job writes to is checked before any transfer.
  std::string failure;
  if (request.write.backup && !CheckBackupFolder(request.write.backup_dir, failure)) {
    return Refuse(failure);
  }
  // Only the error matters here; the journal may be new or already there.
  if (!request.journal.empty()) {
    bool exists = false;
    if (int err = PlainFileState(request.journal, exists); err != kErrNone) {
      return Refuse("the journal " + request.journal + ": " + ErrorWords(err));
    }
  }
  const std::string place = LedgerOf(request);
  bool exists = false;
  if (!LedgerState(place, exists)) return 2;
  std::vector<Attempt> old;
  // Looked at before OpenLedger, while exists still tells a new ledger from an old one. A server
  // place always counts as existing, so old stays empty for it.
  if (!exists && !ReadOldAttempts(OldJournalOf(request), old)) return 2;
  std::string error;
  std::unique_ptr<Ledger> ledger = OpenLedger(place, request.manifest, error);
  if (ledger == nullptr) return Refuse(error);
  LedgerJob ledger_job{request.manifest, FileSha256(request.manifest),
                       FileSha256(request.template_file), UnitsOf(plan.manifest, plan.images)};
  bool created = false;
  if (ledger->OpenJob(ledger_job, created, error) != 0) return Refuse(error);
  // Old attempts go in only with a job just created, so that a later start does not enter them
  // twice, and before ReadJob, so that the standings count them.
  if (created && !old.empty() && ledger->AddAttempts(old, error) != 0) return Refuse(error);

  // A borrowed pointer: the local ledger must outlive RunFleetJob, whose workers claim units
  // through it.
  plan.ledger = ledger.get();
  plan.journal = request.journal;
  plan.bench = BenchOf(request);
  plan.process = OwnProcessId();
  std::vector<LedgerUnit> units;
  std::vector<Attempt> attempts;
  if (ledger->ReadJob(units, attempts, error) != 0) return Refuse(error);
  std::vector<UnitStanding> standings =
      UnitStandings(ledger_job.units, attempts, plan.bench, NowMs());
  int done = 0;
  for (const UnitStanding& s : standings) done += s.state == UnitState::Done;
  // Tested before the ports are looked for, so a completed job needs no device attached.
  if (done == static_cast<int>(standings.size())) {
    std::printf("%d of %d done: nothing left to program\n", done, done);
    return 0;
  }
  plan.ports = request.ports;
  if (plan.ports.empty()) {
    // Ports without a USB id are passed over; they can still be named with --ports. The stable
    // name is preferred where there is one.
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

  // The plan must be complete by now: the constructor sizes units from the manifest and makes one
  // view per port.
  FleetJob job(plan);
  // Needs the standings in manifest order. These states feed the counts and the all-done test;
  // which unit a port gets is decided by the ledger's claim in TakeUnit.
  for (size_t i = 0; i < standings.size(); ++i) {
    job.units[i] = standings[i].state == UnitState::Done     ? UnitProgress::Done
                   : standings[i].state == UnitState::Failed ? UnitProgress::Failed
                                                             : UnitProgress::ToDo;
  }
  CatchInterrupts();
  // RunFleetJob polls this count: one Ctrl-C lets the radios under way finish, a second cancels
  // them.
  job.interrupts = [] { return InterruptCount(); };
  job.stop_fd = InterruptFd();
  job.cancel_fd = SecondInterruptFd();
  FleetDisplay display;
  display.terminal = IsTerminal(1);
  if (display.terminal) display.width = TerminalColumns(1, 80);
  // The callback runs without the job's mutex held, which Redraw needs because it locks it itself.
  // All workers are joined on return, so the job's fields can be read below without locking.
  int status = RunFleetJob(job, [&display](FleetJob& j) { Redraw(display, j); });
  if (!job.partly.empty()) {
    std::printf("radios that may hold part of an image:\n");
    for (const std::string& line : job.partly) std::printf("  %s\n", line.c_str());
  }
  // A ledger failure gives 1 whatever status holds. LedgerFailed has already put the text through
  // ShownText.
  if (!job.ledger_error.empty()) {
    std::fprintf(stderr, "lmrconfig: %s\n", job.ledger_error.c_str());
    return 1;
  }
  return status;
}

}  // namespace lmr
