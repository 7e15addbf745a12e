#include "fleet/port_worker.h"

#include "fleet/radio_steps.h"
#include "link/transfer_text.h"
#include "platform/errors.h"
#include "platform/serial_port.h"
#include "platform/sha256.h"
#include "platform/utc_time.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;

PortPhase PhaseOf(WriteStep step) {
  switch (step) {
    case WriteStep::Identify:
    case WriteStep::Backup:
      return PortPhase::Backup;
    case WriteStep::Write:
      return PortPhase::Writing;
    case WriteStep::Verify:
      return PortPhase::Verifying;
  }
  return PortPhase::Backup;
}

const char* StepText(WriteStep step) {
  switch (step) {
    case WriteStep::Identify:
      return "identify";
    case WriteStep::Backup:
      return "backup";
    case WriteStep::Write:
      return "writing";
    case WriteStep::Verify:
      return "verify";
  }
  return "";
}

struct Worker {
  FleetJob& job;
  size_t port;
  const FleetPlan& plan = job.plan;
  LinkSettings link = plan.link;
  // Held from the start to the end of the job, so no other program (or job)
  // can take the port between two transfers.
  SerialPort held;
  std::function<bool()> cancel = [this] { return job.stop_requested && job.stop_requested(); };

  Worker(FleetJob& j, size_t p) : job(j), port(p) { link.device = plan.ports[p]; }

  // Opens the port unless it is open; false, with why, when it cannot be.
  bool Open(Presence& presence) {
    if (held.fd >= 0) return true;
    int err = OpenSerialPort(link.device, link.speed, held);
    if (err == 0) {
      link.open_port = &held;
      return true;
    }
    presence.result = kErrTransferFailed;
    presence.detail.fault = TransferFault::PortOpen;
    presence.detail.error = err;
    presence.reason = TransferFailureText(presence.detail, link.device, "", link.timeout);
    return false;
  }

  // A port that failed (an adapter unplugged, a hang-up) is opened anew.
  void Forget() {
    link.open_port = nullptr;
    CloseSerialPort(held);
  }

  Presence Ask() {
    Presence presence;
    if (!Open(presence)) return presence;
    presence = AskIdentity(link, plan.def, cancel, job.stop_fd);
    if (presence.detail.fault == TransferFault::PortFailed) Forget();
    return presence;
  }

  // Backup, write and verify of one unit; records the attempt. True when ok.
  bool Attempt(int unit, const std::string& identity) {
    const ManifestUnit& mu = plan.manifest.units[static_cast<size_t>(unit)];
    const CloneImage& image = plan.images[static_cast<size_t>(unit)];
    PortPhase shown = PortPhase::NoUnit;
    UnitWriteHooks hooks;
    hooks.progress = [&](WriteStep step, int done, int total) {
      PortPhase phase = PhaseOf(step);
      if (phase != shown) {
        shown = phase;
        ShowPort(job, port, phase, mu.name, "", mu.name + ": " + PhaseText(phase));
      }
      ShowProgress(job, port, done, total);
    };
    hooks.cancel = cancel;
    hooks.cancel_fd = job.stop_fd;
    hooks.progress(WriteStep::Backup, 0, 0);
    UnitWriteResult written = plan.write(image, link, hooks);
    bool ok = written.result == 0;
    JournalEntry entry;
    entry.port = link.device;
    entry.unit = mu.name;
    entry.identity = identity;
    entry.result = ok ? std::string(kResultOk)
                      : std::string(StepText(written.step)) +
                            (written.result == kErrCancelled ? " " : " failed: ") + written.failure;
    if (written.step >= WriteStep::Write) {
      entry.sha256 = Sha256Hex(
          std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
    }
    entry.backup = written.backup_path;
    entry.time = UtcTimestamp();
    bool recorded = RecordAttempt(job, entry);
    ShowPort(
        job, port, ok ? PortPhase::Done : PortPhase::Failed, mu.name, ok ? "" : entry.result,
        mu.name + ": " + entry.result + (recorded ? "" : " (not recorded: the journal failed)"));
    return ok;
  }

  // Asks now and then until the radio just handled is gone (no answer, or
  // another radio answers); false when the job ends first.
  bool WaitUntilGone(std::string seen) {
    for (;;) {
      if (!PauseUntil(job, Clock::now() + plan.ask_interval)) return false;
      Presence presence = Ask();
      if (presence.result == kErrCancelled) return false;
      if (presence.result != 0 && !presence.refused) return true;
      if (!seen.empty() && presence.identity != seen) return true;
      seen = presence.identity;
    }
  }

  void Run() {
    Presence opening;
    if (!Open(opening) && opening.detail.error == kErrDeviceUnavailable) {
      ShowPort(job, port, PortPhase::Unavailable, "", opening.reason, opening.reason);
      return;
    }
    bool first = true;
    std::string trouble;  // why the port cannot be opened, as last shown
    while (!Stopping(job) && !AllDone(job)) {
      if (first) ShowPort(job, port, PortPhase::Waiting, "", "", "waiting for a radio");
      first = false;
      Clock::time_point asked = Clock::now();
      Presence presence = Ask();
      // An adapter that is not there (yet) is looked for again and again.
      std::string now_trouble =
          presence.detail.fault == TransferFault::PortOpen ? presence.reason : "";
      if (now_trouble != trouble) {
        trouble = now_trouble;
        ShowPort(job, port, PortPhase::Waiting, "", trouble, trouble);
      }
      if (presence.result == kErrCancelled) break;
      if (presence.refused) {
        JournalEntry entry;
        entry.time = UtcTimestamp();
        entry.port = link.device;
        entry.identity = presence.identity;
        entry.result = "refused: " + presence.reason;
        RecordAttempt(job, entry);
        ShowPort(job, port, PortPhase::Refused, "", presence.reason,
                 "refused" + (presence.identity.empty() ? "" : " " + presence.identity) + ": " +
                     presence.reason);
        if (!WaitUntilGone(presence.identity)) break;
        ShowPort(job, port, PortPhase::Waiting, "", "", "");
        continue;
      }
      if (presence.result != 0) {
        if (!PauseUntil(job, asked + plan.ask_interval)) break;
        continue;
      }
      ShowPort(job, port, PortPhase::NoUnit, "", presence.identity, "");
      int unit = TakeUnit(job, port);
      if (unit < 0) break;
      bool ok = Attempt(unit, presence.identity);
      FinishUnit(job, unit, ok);
      if (!WaitUntilGone("")) break;
      ShowPort(job, port, PortPhase::Waiting, "", "", "");
    }
    std::lock_guard lock(job.mutex);
    PortView& view = job.views[port];
    if (view.phase != PortPhase::Done && view.phase != PortPhase::Failed &&
        view.phase != PortPhase::Refused) {
      view.phase = PortPhase::Finished;
      view.unit.clear();
      view.note.clear();
      view.blocks = view.total = 0;
      job.dirty = true;
    }
  }
};

}  // namespace

void RunPortWorker(FleetJob& job, size_t port) {
  Worker(job, port).Run();
}

}  // namespace lmr
