#include "fleet/job.h"

#include <algorithm>
#include <thread>

#include "fleet/journal.h"
#include "fleet/port_worker.h"
#include "platform/errors.h"
#include "platform/shown_text.h"
#include "platform/threads.h"
#include "platform/utc_time.h"
#include "radio/session.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInHandRetry = std::chrono::milliseconds(1000);
// How often the units other jobs on the ledger have done are taken in.
constexpr auto kRefresh = std::chrono::milliseconds(1000);
// How late a port's sleeps may end, so that wakes falling together cost one:
// a millisecond a frame makes a radio's cycle at most a third of a percent
// longer than its time on the line.
constexpr auto kPortTimerSlack = std::chrono::microseconds(1000);

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Under the job's mutex.
void Event(FleetJob& job, const std::string& line, bool result) {
  job.events.push_back(UtcTimestamp(true) + " " + line);
  if (result) job.results.push_back(job.events.back());
  job.dirty = true;
}

bool Halted(const FleetJob& job) {
  return !job.ledger_error.empty() || job.stop != Stop::None;
}

bool EveryUnitDone(const FleetJob& job) {
  for (UnitProgress unit : job.units) {
    if (unit != UnitProgress::Done) return false;
  }
  return true;
}

// Takes in the units other jobs on the ledger have done meanwhile.
void RefreshUnits(FleetJob& job) {
  std::vector<std::string> done;
  std::string error;
  if (job.plan.ledger->DoneUnits(done, error) != 0 || done.empty()) return;
  std::sort(done.begin(), done.end());
  bool changed = false;
  {
    std::lock_guard lock(job.mutex);
    for (size_t i = 0; i < job.units.size(); ++i) {
      if (job.units[i] == UnitProgress::Done ||
          !std::binary_search(done.begin(), done.end(), job.plan.manifest.units[i].name))
        continue;
      job.units[i] = UnitProgress::Done;
      job.dirty = changed = true;
    }
  }
  if (changed) job.changed.notify_all();
}

}  // namespace

const char* PhaseText(PortPhase phase) {
  switch (phase) {
    case PortPhase::Waiting:
      return "waiting for a radio";
    case PortPhase::NoUnit:
      return "waiting for a unit";
    case PortPhase::Backup:
      return "backup";
    case PortPhase::Writing:
      return "writing";
    case PortPhase::Verifying:
      return "verifying";
    case PortPhase::Done:
      return "done, unplug";
    case PortPhase::Failed:
      return "failed, unplug";
    case PortPhase::Refused:
      return "refused, unplug";
    case PortPhase::Unavailable:
      return "unavailable";
    case PortPhase::Finished:
      return "finished";
  }
  return "";
}

FleetJob::FleetJob(const FleetPlan& p) : plan(p), units(p.manifest.units.size()) {
  for (const std::string& device : p.ports) views.push_back(PortView{.device = device});
}

bool TakeUnit(FleetJob& job, size_t port, const std::string& identity, Attempt& attempt) {
  const FleetPlan& plan = job.plan;
  ClaimRequest request{.port = plan.ports[port],
                       .bench = plan.bench,
                       .process = plan.process,
                       .radio_type = IdentityType(identity),
                       .radio_name = IdentityName(identity),
                       .now = {},
                       .now_ms = 0,
                       .lease_until = 0};
  std::string shown;  // the line last shown for an unreachable store
  for (;;) {
    {
      std::lock_guard lock(job.mutex);
      if (Halted(job)) return false;
      // Counted before the claim, so the lease renewal never misses it.
      ++job.under_way;
    }
    request.now = UtcTimestamp(true);
    request.now_ms = NowMs();
    request.lease_until = request.now_ms + kLeaseMs;
    ClaimResult result = ClaimResult::AllDone;
    std::string error;
    int err = plan.ledger->Claim(request, result, attempt, error);
    std::unique_lock lock(job.mutex);
    if (err != 0 || result != ClaimResult::Claimed) --job.under_way;
    if (err != 0) {
      lock.unlock();
      LedgerFailed(job, error);
      return false;
    }
    if (result == ClaimResult::Claimed) return true;
    if (result == ClaimResult::AllDone) {
      for (UnitProgress& unit : job.units) unit = UnitProgress::Done;
      job.changed.notify_all();
      return false;
    }
    if (result == ClaimResult::Unreachable && error != shown) {
      shown = error;
      Event(job, ShownText(plan.ports[port] + ": " + error), true);
    }
    // Every unit left is in hand here or in another job: one may come back.
    job.changed.wait_for(lock, kInHandRetry);
  }
}

void FinishUnit(FleetJob& job, const std::string& unit, bool ok) {
  bool wake = false;
  {
    std::lock_guard lock(job.mutex);
    --job.under_way;
    for (size_t i = 0; i < job.units.size(); ++i) {
      if (job.plan.manifest.units[i].name != unit || job.units[i] == UnitProgress::Done) continue;
      job.units[i] = ok ? UnitProgress::Done : UnitProgress::Failed;
    }
    job.dirty = true;
    // Only a unit back to do, or the last one done, is news to the ports
    // waiting; the display looks four times a second anyway.
    wake = !ok || EveryUnitDone(job);
  }
  if (wake) job.changed.notify_all();
}

void LedgerFailed(FleetJob& job, const std::string& error) {
  {
    std::lock_guard lock(job.mutex);
    if (job.ledger_error.empty()) {
      job.ledger_error = ShownText(error) + ": stopped before the next radio";
      Event(job, job.ledger_error, true);
    }
  }
  job.changed.notify_all();
}

void JournalAttempt(FleetJob& job, const Attempt& attempt) {
  if (job.plan.journal.empty()) return;
  int err = 0;
  {
    std::lock_guard lock(job.journal_mutex);
    err = AppendJournal(job.plan.journal, attempt);
  }
  if (err == 0) return;
  std::lock_guard lock(job.mutex);
  Event(job,
        ShownText("cannot write the journal " + job.plan.journal + ": " + ErrorSentence(err) +
                  " (the ledger has the attempt)"),
        true);
}

bool Stopping(FleetJob& job) {
  std::lock_guard lock(job.mutex);
  return Halted(job);
}

bool Cancelling(FleetJob& job) {
  std::lock_guard lock(job.mutex);
  return job.stop == Stop::Cancel;
}

bool AllDone(FleetJob& job) {
  std::lock_guard lock(job.mutex);
  return EveryUnitDone(job);
}

bool PauseUntil(FleetJob& job, Clock::time_point until) {
  std::unique_lock lock(job.mutex);
  for (;;) {
    if (Halted(job) || EveryUnitDone(job)) return false;
    if (Clock::now() >= until) return true;
    job.changed.wait_until(lock, until);
  }
}

void ShowPort(FleetJob& job, size_t port, PortPhase phase, const std::string& unit,
              const std::string& note, const std::string& event) {
  std::lock_guard lock(job.mutex);
  PortView& view = job.views[port];
  if (view.phase != phase) view.since = Clock::now();
  view.phase = phase;
  view.unit = ShownText(unit);
  view.note = ShownText(note);
  view.blocks = view.total = 0;
  if (!event.empty()) {
    bool result = phase == PortPhase::Done || phase == PortPhase::Failed ||
                  phase == PortPhase::Refused || phase == PortPhase::Unavailable;
    Event(job, ShownText(view.device + ": " + event), result);
  }
}

void ShowProgress(FleetJob& job, size_t port, int blocks, int total) {
  std::lock_guard lock(job.mutex);
  job.views[port].blocks = blocks;
  job.views[port].total = total;
  job.dirty = true;
}

FleetCounts CountUnits(const FleetJob& job) {
  FleetCounts counts;
  counts.total = static_cast<int>(job.units.size());
  for (UnitProgress unit : job.units) {
    if (unit == UnitProgress::Done) ++counts.done;
    if (unit == UnitProgress::Failed) ++counts.failed;
  }
  return counts;
}

int RunFleetJob(FleetJob& job, const std::function<void(FleetJob&)>& redraw) {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(job.mutex);
    job.running = static_cast<int>(job.views.size());
  }
  // The job's threads share one CPU (the ports' threads inherit it): together
  // they need a hundredth of it, and their many short wakes cost far less
  // there than spread out.
  KeepToCpu(CurrentCpu());
  for (size_t port = 0; port < job.views.size(); ++port) {
    workers.emplace_back([&job, port] {
      SetTimerSlack(kPortTimerSlack);
      RunPortWorker(job, port);
      {
        std::lock_guard lock(job.mutex);
        --job.running;
      }
      job.changed.notify_all();
    });
  }
  // The display, Ctrl-C and the leases are looked at four times a second: a
  // signal cannot wake the workers itself, and a redraw a block would cost
  // more than it shows.
  Clock::time_point renewed = Clock::now();
  Clock::time_point refreshed = Clock::now();
  for (;;) {
    bool finished = false;
    bool renew = false;
    {
      std::unique_lock lock(job.mutex);
      job.changed.wait_for(lock, std::chrono::milliseconds(250));
      int pressed = job.interrupts ? job.interrupts() : 0;
      if (pressed >= 1 && job.stop == Stop::None) {
        job.stop = Stop::Finish;
        Event(job,
              job.under_way > 0
                  ? "stopping: the radios under way finish, no new one is started (Ctrl-C again "
                    "cancels them)"
                  : "stopping: no new radio is started",
              true);
        job.changed.notify_all();
      }
      if (pressed >= 2 && job.stop == Stop::Finish) {
        job.stop = Stop::Cancel;
        if (job.under_way > 0) Event(job, "cancelling the radios under way", true);
        job.changed.notify_all();
      }
      finished = job.running == 0;
      renew =
          job.under_way > 0 && Clock::now() - renewed >= std::chrono::milliseconds(kLeaseMs / 3);
    }
    if (renew) {
      renewed = Clock::now();
      std::string error;
      if (job.plan.ledger->RenewLeases(job.plan.bench, job.plan.process, NowMs() + kLeaseMs,
                                       error) != 0) {
        LedgerFailed(job, error);
      }
    }
    if (!finished && Clock::now() - refreshed >= kRefresh) {
      refreshed = Clock::now();
      RefreshUnits(job);
    }
    redraw(job);
    if (finished) break;
  }
  for (std::thread& worker : workers) worker.join();
  return AllDone(job) ? 0 : 1;
}

}  // namespace lmr
