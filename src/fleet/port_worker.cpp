#include "fleet/port_worker.h"

#include <cstdio>
#include <filesystem>

#include "files/clone_file.h"
#include "fleet/radio_steps.h"
#include "image/conversions.h"
#include "link/batch.h"
#include "platform/errors.h"
#include "platform/sha256.h"
#include "platform/utc_time.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;

std::string Hex3(int address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%03X", address);
  return text;
}

// A name for a file: letters, digits, "-" and "_" kept, anything else "_".
std::string FileNamePart(std::string_view text) {
  std::string name;
  for (char ch : TrimRight(std::string(text))) {
    bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                ch == '-' || ch == '_';
    name += keep ? ch : '_';
  }
  return name.empty() ? "radio" : name;
}

std::string CompactUtc() {
  std::string iso = UtcTimestamp();  // 2026-12-24T10:15:00Z
  std::string compact;
  for (char ch : iso) {
    if (ch != '-' && ch != ':') compact += ch;
  }
  return compact;
}

struct Worker {
  FleetJob& job;
  size_t port;
  const FleetPlan& plan = job.plan;
  PortLink link;
  std::string device = plan.ports[port];
  // Held from the first radio to the end, so no other program (or job) can
  // take the port between two transfers.
  SerialPort held;

  Worker(FleetJob& j, size_t p) : job(j), port(p) {
    link.device = device;
    link.speed = plan.speed;
    link.reserve_mode = plan.reserve_mode;
    if (plan.trace) {
      link.trace = [this](std::string_view line) { plan.trace(device + " " + std::string(line)); };
    }
    link.cancelled = [this] { return job.stop_requested && job.stop_requested(); };
    link.cancel_fd = job.stop_fd;
    link.progress = [this](int blocks, int total) { ShowProgress(job, port, blocks, total); };
  }

  struct Answer {
    bool present = false;
    bool refused = false;
    bool cancelled = false;
    bool unavailable = false;  // another program holds the port
    std::string identity;
    std::string reason;
  };

  // Opens the port unless it is open; false (and why) when it cannot be.
  bool Open(Answer& answer) {
    if (held.fd >= 0) return true;
    int err = OpenSerialPort(device, plan.speed, held);
    if (err == 0) {
      link.port = &held;
      return true;
    }
    TransferDetail detail{.fault = TransferFault::PortOpen, .error = err};
    answer.unavailable = err == kErrDeviceUnavailable;
    answer.reason = TransferFailureText(detail, TransferMode::ReadIdentity, device, "");
    return false;
  }

  // A port that failed (unplugged adapter, hang-up) is opened anew next time.
  void AfterStep(const StepOutcome& step) {
    if (step.detail.fault != TransferFault::PortFailed) return;
    link.port = nullptr;
    CloseSerialPort(held);
  }

  Answer Ask() {
    Answer answer;
    if (!Open(answer)) return answer;
    StepOutcome who = AskIdentity(link, plan.def, answer.identity, answer.refused);
    AfterStep(who);
    answer.present = who.result == 0;
    answer.cancelled = who.result == 1;
    answer.reason = who.reason;
    answer.identity = TrimRight(answer.identity);
    return answer;
  }

  // Saves the radio's memory before the write; the file's path, or "" and
  // why in reason.
  std::string SaveBackup(const CloneImage& memory, const std::string& identity,
                         std::string& reason) {
    std::error_code ec;
    std::filesystem::create_directories(plan.backup_dir, ec);
    FileHeader header = FileHeaderFields(memory, plan.def.radio_type);
    std::string base = plan.backup_dir + "/" +
                       FileNamePart(identity.size() > 1 ? identity.substr(1) : "") + "-" +
                       header.model + "-" + CompactUtc();
    // Two radios of one name in the same second on two ports: one file each.
    std::string path;
    {
      std::lock_guard lock(job.mutex);
      path = base + ".cln";
      for (int n = 2; std::filesystem::exists(path, ec); ++n) {
        path = base + "-" + std::to_string(n) + ".cln";
      }
      int err = SaveCloneFile(memory, path, header.model, header.version, header.comment);
      if (err == 0) return path;
      reason = "cannot save the backup " + path + " (error " + std::to_string(err) +
               "): nothing was sent";
    }
    return "";
  }

  // Backup, write and verify of one unit; records the attempt. True when ok.
  bool Attempt(int unit, const std::string& identity) {
    const ManifestUnit& mu = plan.manifest.units[static_cast<size_t>(unit)];
    const CloneImage& image = plan.images[static_cast<size_t>(unit)];
    JournalEntry entry{.port = device, .unit = mu.name, .identity = identity};
    std::string result;
    auto phase = [&](PortPhase p) {
      ShowPort(job, port, p, mu.name, "", mu.name + ": " + PhaseText(p));
    };
    auto failed = [&](const char* what, const StepOutcome& step) {
      return std::string(what) +
             (step.result == 1 ? " cancelled after block " + std::to_string(step.detail.blocks)
                               : " failed: " + step.reason);
    };

    phase(PortPhase::Backup);
    CloneImage before = image;
    StepOutcome step = ReceiveMemory(link, plan.def, before);
    AfterStep(step);
    if (step.result != 0) result = failed("backup", step);
    if (result.empty() && !plan.backup_dir.empty()) {
      entry.backup = SaveBackup(before, identity, result);
    }
    if (result.empty()) {
      phase(PortPhase::Writing);
      entry.sha256 = Sha256Hex(
          std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
      step = SendMemory(link, plan.def, image);
      AfterStep(step);
      if (step.result != 0) result = failed("writing", step);
    }
    if (result.empty()) {
      phase(PortPhase::Verifying);
      CloneImage back = image;
      step = ReceiveMemory(link, plan.def, back);
      AfterStep(step);
      if (step.result != 0) {
        result = failed("verify", step);
      } else if (int at = FirstDifference(image, back, plan.reserve_mode); at >= 0) {
        result = "verify failed: the radio holds other bytes than were sent from " + Hex3(at);
      }
    }
    bool ok = result.empty();
    entry.result = ok ? kResultOk : result;
    entry.time = UtcTimestamp();
    bool recorded = RecordAttempt(job, entry);
    ShowPort(job, port, ok ? PortPhase::Done : PortPhase::Failed, mu.name, ok ? "" : result,
             mu.name + ": " + (ok ? std::string("ok") : result) +
                 (recorded ? "" : " (not recorded: the journal failed)"));
    return ok;
  }

  // Asks now and then until the radio that was just handled is gone (no
  // answer, or another radio answers); false when the job ends first.
  bool WaitUntilGone(const std::string& identity) {
    std::string seen = identity;
    for (;;) {
      if (!PauseUntil(job, Clock::now() + plan.ask_interval)) return false;
      Answer answer = Ask();
      if (answer.cancelled) return false;
      if (!answer.present && !answer.refused) return true;
      if (answer.identity != seen && !seen.empty()) return true;
      seen = answer.identity;
    }
  }

  void Run() {
    Answer opening;
    if (!Open(opening) && opening.unavailable) {
      ShowPort(job, port, PortPhase::Unavailable, "", opening.reason, opening.reason);
      return;
    }
    bool first = true;
    while (!Stopping(job) && !AllDone(job)) {
      ShowPort(job, port, PortPhase::Waiting, "", "", first ? "waiting for a radio" : "");
      Clock::time_point asked = Clock::now();
      Answer answer = Ask();
      if (answer.cancelled) break;
      first = false;
      if (answer.refused) {
        JournalEntry entry{.time = UtcTimestamp(),
                           .port = device,
                           .identity = answer.identity,
                           .result = "refused: " + answer.reason};
        RecordAttempt(job, entry);
        ShowPort(job, port, PortPhase::Refused, "", answer.reason,
                 "refused " + answer.identity + ": " + answer.reason);
        if (!WaitUntilGone(answer.identity)) break;
        continue;
      }
      if (!answer.present) {
        if (!PauseUntil(job, asked + plan.ask_interval)) break;
        continue;
      }
      ShowPort(job, port, PortPhase::NoUnit, "", answer.identity, "");
      int unit = TakeUnit(job, port);
      if (unit < 0) break;
      bool ok = Attempt(unit, answer.identity);
      FinishUnit(job, unit, ok);
      if (!WaitUntilGone("")) break;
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
