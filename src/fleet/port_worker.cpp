#include "fleet/port_worker.h"

#include <set>

#include "fleet/journal.h"
#include "image/conversions.h"
#include "link/transfer_text.h"
#include "platform/errors.h"
#include "platform/serial_port.h"
#include "platform/utc_time.h"
#include "radio/backup.h"
#include "radio/session.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;

// Asks in a row without an answer before a radio counts as gone: a reply
// lost now and then does not make the radio just written a new one.

constexpr int kMissesForGone = 3;

PortPhase PortPhaseOf(RadioPhase phase) {
  switch (phase) {
    case RadioPhase::Identify:
    case RadioPhase::Receive:
    case RadioPhase::Backup:
      return PortPhase::Backup;
    case RadioPhase::Write:
      return PortPhase::Writing;
    case RadioPhase::Verify:
      return PortPhase::Verifying;
  }
  return PortPhase::Backup;
}

// A radio as its identity tells it apart: the type letter and the name.
std::string Who(const std::string& identity) {
  return std::string(1, IdentityType(identity)) + IdentityName(identity);
}

// What ended an attempt, as the ledger and the journal keep it:
// "writing failed: ...", "backup cancelled; nothing was sent".
std::string EndText(const RadioSession& s) {
  return std::string(PhaseActivity(s.phase)) + (s.result == kErrCancelled ? " " : " failed: ") +
         s.failure;
}

// The radios a port takes for the one it just handled.
struct Known {
  std::set<std::string> always;
  std::set<std::string> until_gone;  // until an ask goes unanswered
};

struct Worker {
  FleetJob& job;
  size_t port;
  const FleetPlan& plan = job.plan;
  // Held from the start to the end of the job, so no other program (or job)
  // can take the port between two transfers.
  SerialPort held;
  RadioSession session{.def = plan.def, .link = plan.link};

  Worker(FleetJob& j, size_t p) : job(j), port(p) {
    session.link.device = plan.ports[p];
    session.hooks.cancel = [this] { return job.interrupts && job.interrupts() >= 2; };
    session.hooks.cancel_fd = job.cancel_fd;
  }

  // Opens the port unless it is open; false, with why, when it cannot be.
  bool Open() {
    if (held.fd >= 0) return true;
    int err = OpenLinkPort(session.link.device, session.link.speed, held);
    if (err == 0) {
      session.link.open_port = &held;
      return true;
    }
    session.result = kErrTransferFailed;
    session.refused = false;
    session.detail = TransferDetail{.fault = TransferFault::PortOpen, .error = err};
    session.failure = TransferFailureText(session.detail, session.link.device, "");
    return false;
  }

  // A port that failed (an adapter unplugged, a hang-up) is opened anew.
  void Forget() {
    session.link.open_port = nullptr;
    CloseSerialPort(held);
  }

  // Asks, with the short time-out of a presence check, whether a radio the
  // definition takes is there.
  bool Ask() {
    if (!Open()) return false;
    session.link.timeout = std::min(plan.link.timeout, kAskTimeout);
    bool ok = IdentifyRadio(session);
    session.link.timeout = plan.link.timeout;
    if (session.detail.fault == TransferFault::PortFailed) Forget();
    return ok;
  }

  void Record(int err, const std::string& error) {
    if (err != 0) LedgerFailed(job, error);
  }

  // Backup, write and verify of the claimed unit, each step in the ledger
  // before it begins. The identities the radio may answer with afterwards
  // go into known. True when ok and so recorded: a unit the ledger does not
  // know done is not counted done here either.
  bool Attempt(lmr::Attempt& attempt, Known& known) {
    size_t index = 0;
    while (plan.manifest.units[index].name != attempt.unit) ++index;
    const CloneImage& image = plan.images[index];
    const std::string& unit = attempt.unit;
    const std::string claimed = session.identity;
    PortPhase shown = PortPhase::NoUnit;
    session.hooks.progress = [&](RadioPhase phase, int done, int total) {
      PortPhase now = PortPhaseOf(phase);
      if (now != shown) {
        shown = now;
        ShowPort(job, port, now, unit, "", unit + ": " + PhaseText(now));
      }
      ShowProgress(job, port, done, total);
    };
    session.hooks.progress(RadioPhase::Backup, 0, 0);
    std::string error;
    bool ok = IdentifyRadio(session);
    if (ok && session.identity != claimed) {
      ok = false;
      session.result = kErrTransferFailed;
      session.failure = "another radio answered (" + session.identity + "); nothing was sent";
    }
    CloneImage before;
    if (ok && plan.write.backup) {
      ok = TakeBackup(session, plan.write.backup_dir, before, attempt.backup_file);
      if (ok) attempt.backup = std::string(before.bytes.begin(), before.bytes.end());
    }
    if (ok) {
      // The backup is in the ledger before the first byte of the image is sent.
      int err = plan.ledger->RecordPhase(attempt.id, RadioPhase::Write, attempt.backup_file,
                                         attempt.backup, error);
      Record(err, error);
      ok = err == 0;
      if (!ok) {
        session.result = kErrDeviceIo;
        session.failure = "the ledger cannot record the send; nothing was sent";
      }
    }
    std::string written = std::string(1, IdentityType(claimed)) +
                          TrimRight(ReadBytes(image, kNameTextAddress, kNameTextLength));
    if (ok) {
      attempt.phase = RadioPhase::Write;
      ok = SendImage(session, image);
    }
    if (ok && plan.write.verify) {
      attempt.phase = RadioPhase::Verify;
      int err = plan.ledger->RecordPhase(attempt.id, RadioPhase::Verify, "", "", error);
      Record(err, error);
      ok = ReadBack(session, image);
    }
    attempt.outcome = ok                                ? Outcome::Ok
                      : session.result == kErrCancelled ? Outcome::Cancelled
                                                        : Outcome::Failed;
    attempt.failure = ok ? "" : EndText(session);
    attempt.ended = UtcTimestamp(true);
    int err = plan.ledger->RecordOutcome(attempt.id, attempt.outcome, attempt.failure,
                                         attempt.ended, error);
    Record(err, error);
    JournalAttempt(job, attempt);
    std::string result = ok ? "ok" : attempt.failure;
    ShowPort(job, port, ok ? PortPhase::Done : PortPhase::Failed, unit, ok ? "" : result,
             unit + ": " + result + (err == 0 ? "" : " (not recorded: the ledger failed)"));
    if (!ok && attempt.phase >= RadioPhase::Write) {
      std::lock_guard lock(job.mutex);
      job.partly.push_back(PartlyWrittenLines({attempt}, plan.bench, 0).front());
    }
    session.hooks.progress = {};
    // A radio written whole names itself anew; one left part-written may
    // answer with either name. A radio that keeps its old name is the same
    // one until the port has seen it go.
    if (ok) {
      known.always = {written};
      known.until_gone = {Who(claimed)};
    } else {
      known.always = {Who(claimed)};
      if (attempt.phase >= RadioPhase::Write) known.always.insert(written);
    }
    return ok && err == 0;
  }

  // Asks again and again until the radio just handled is gone: no answer
  // kMissesForGone times in a row, or a radio that is not the known one
  // answers (then it is there for the next round). False when the job ends
  // first.
  bool WaitUntilGone(Known known, bool& newcomer) {
    newcomer = false;
    int misses = 0;
    for (bool first = true;; first = false) {
      if (!first && !PauseUntil(job, Clock::now() + plan.gone_interval)) return false;
      if (first && (Stopping(job) || AllDone(job))) return false;
      bool answered = Ask() || session.refused;
      if (session.result == kErrCancelled) return false;
      if (!answered) {
        known.until_gone.clear();
        if (++misses >= kMissesForGone) return true;
        continue;
      }
      misses = 0;
      std::string who = Who(session.identity);
      if (!known.always.count(who) && !known.until_gone.count(who)) {
        newcomer = true;
        return true;
      }
    }
  }

  // A radio of another model or type: recorded without a unit.
  void Refuse() {
    lmr::Attempt attempt;
    attempt.port = session.link.device;
    attempt.bench = plan.bench;
    attempt.process = plan.process;
    attempt.radio_type = IdentityType(session.identity);
    attempt.radio_name = IdentityName(session.identity);
    attempt.outcome = Outcome::Refused;
    attempt.failure = "refused: " + session.failure;
    attempt.started = attempt.ended = UtcTimestamp(true);
    std::vector<lmr::Attempt> rows = {attempt};
    std::string error;
    Record(plan.ledger->AddAttempts(rows, error), error);
    JournalAttempt(job, attempt);
    std::string who = session.identity.empty() ? "" : " " + IdentityName(session.identity);
    ShowPort(job, port, PortPhase::Refused, "", session.failure,
             "refused" + who + ": " + session.failure);
  }

  void Run() {
    // A port another program holds, or no serial port at all, is left out.
    int why = Open() ? 0 : session.detail.error;
    if (why == kErrPortBusy || why == kErrNotSerialPort) {
      ShowPort(job, port, PortPhase::Unavailable, "", session.failure, session.failure);
      return;
    }
    ShowPort(job, port, PortPhase::Waiting, "", "", "waiting for a radio");
    std::string trouble;   // why the port cannot be opened, as last shown
    bool present = false;  // a radio just answered: it is taken without asking again
    while (!Stopping(job) && !AllDone(job)) {
      Clock::time_point asked = Clock::now();
      bool ok = present ? !session.refused : Ask();
      bool refused = session.refused;
      present = false;
      // An adapter that is not there (yet) is looked for again and again.
      std::string now_trouble =
          session.detail.fault == TransferFault::PortOpen ? session.failure : "";
      if (now_trouble != trouble) {
        trouble = now_trouble;
        ShowPort(job, port, PortPhase::Waiting, "", trouble, trouble);
      }
      if (session.result == kErrCancelled) break;
      Known known;
      if (refused) {
        Refuse();
        known.always = {Who(session.identity)};
      } else if (!ok) {
        if (!PauseUntil(job, asked + plan.ask_interval)) break;
        continue;
      } else {
        ShowPort(job, port, PortPhase::NoUnit, "", IdentityName(session.identity), "");
        lmr::Attempt attempt;
        if (!TakeUnit(job, port, session.identity, attempt)) break;
        bool done = Attempt(attempt, known);
        FinishUnit(job, attempt.unit, done);
      }
      if (!WaitUntilGone(known, present)) break;
      if (!present) ShowPort(job, port, PortPhase::Waiting, "", "", "");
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
