#include "fleet/job.h"

#include <thread>

#include "fleet/port_worker.h"
#include "platform/utc_time.h"

namespace lmr {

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

FleetJob::FleetJob(const FleetPlan& p)
    : plan(p), units(p.manifest.units.size()), busy(p.manifest.units.size(), false) {
  for (const std::string& device : p.ports) views.push_back(PortView{.device = device});
}

int TakeUnit(FleetJob& job, size_t) {
  std::unique_lock lock(job.mutex);
  for (;;) {
    if (!job.journal_error.empty() || job.stopped) return -1;
    bool left = false;
    for (size_t i = 0; i < job.units.size(); ++i) {
      if (job.units[i] == UnitProgress::Done) continue;
      left = true;
      if (!job.busy[i]) {
        job.busy[i] = true;
        return static_cast<int>(i);
      }
    }
    if (!left) return -1;
    job.changed.wait(lock);
  }
}

void FinishUnit(FleetJob& job, int unit, bool ok) {
  {
    std::lock_guard lock(job.mutex);
    job.busy[static_cast<size_t>(unit)] = false;
    job.units[static_cast<size_t>(unit)] = ok ? UnitProgress::Done : UnitProgress::Failed;
  }
  job.changed.notify_all();
}

bool RecordAttempt(FleetJob& job, const JournalEntry& entry) {
  int err = 0;
  {
    // A slow disk holds up only the ports recording, not the transfers.
    std::lock_guard journal_lock(job.journal_mutex);
    err = AppendJournal(job.plan.journal, entry);
  }
  if (err == 0) return true;
  std::lock_guard lock(job.mutex);
  if (job.journal_error.empty()) {
    job.journal_error = "cannot write the journal " + job.plan.journal + " (error " +
                        std::to_string(err) + "): stopped before the next radio";
    job.events.push_back(UtcTimestamp(true) + " " + job.journal_error);
    job.results.push_back(job.events.back());
  }
  job.changed.notify_all();
  return false;
}

bool Stopping(FleetJob& job) {
  std::lock_guard lock(job.mutex);
  return !job.journal_error.empty() || job.stopped;
}

bool AllDone(FleetJob& job) {
  std::lock_guard lock(job.mutex);
  for (UnitProgress unit : job.units) {
    if (unit != UnitProgress::Done) return false;
  }
  return true;
}

bool PauseUntil(FleetJob& job, std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(job.mutex);
  for (;;) {
    if (!job.journal_error.empty() || job.stopped) return false;
    bool done = true;
    for (UnitProgress unit : job.units) done = done && unit == UnitProgress::Done;
    if (done) return false;
    if (std::chrono::steady_clock::now() >= until) return true;
    job.changed.wait_until(lock, until);
  }
}

void ShowPort(FleetJob& job, size_t port, PortPhase phase, const std::string& unit,
              const std::string& note, const std::string& event) {
  {
    std::lock_guard lock(job.mutex);
    PortView& view = job.views[port];
    if (view.phase != phase) view.since = std::chrono::steady_clock::now();
    view.phase = phase;
    view.unit = unit;
    view.note = note;
    view.blocks = view.total = 0;
    if (!event.empty()) {
      std::string line = UtcTimestamp(true) + " " + view.device + ": " + event;
      bool result = phase == PortPhase::Done || phase == PortPhase::Failed ||
                    phase == PortPhase::Refused || phase == PortPhase::Unavailable;
      if (result) job.results.push_back(line);
      job.events.push_back(std::move(line));
    }
    job.dirty = true;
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
  for (size_t port = 0; port < job.views.size(); ++port) {
    workers.emplace_back([&job, port] {
      RunPortWorker(job, port);
      {
        std::lock_guard lock(job.mutex);
        --job.running;
      }
      job.changed.notify_all();
    });
  }
  // The display and Ctrl-C are looked at four times a second: a signal cannot
  // wake the workers itself, and a redraw a block would cost more than it shows.
  for (;;) {
    bool finished = false;
    {
      std::unique_lock lock(job.mutex);
      job.changed.wait_for(lock, std::chrono::milliseconds(250));
      if (!job.stopped && job.stop_requested && job.stop_requested()) {
        job.stopped = true;
        job.events.push_back(UtcTimestamp(true) +
                             " stopping: the transfers under way end cleanly (Ctrl-C again "
                             "stops at once)");
        job.results.push_back(job.events.back());
        job.dirty = true;
        job.changed.notify_all();
      }
      finished = job.running == 0;
    }
    redraw(job);
    if (finished) break;
  }
  for (std::thread& worker : workers) worker.join();
  return AllDone(job) ? 0 : 1;
}

}  // namespace lmr
