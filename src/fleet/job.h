// A fleet job: every unit of the manifest programmed into some radio, on
// every port at once, each attempt recorded in the journal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "definition/definition.h"
#include "fleet/journal.h"
#include "fleet/manifest.h"
#include "image/clone_image.h"
#include "link/clone_transfer.h"

namespace lmr {

// The write of one unit's image into the radio on a port: identify it, back
// its memory up, send, read back and compare. The program supplies it.
enum class WriteStep { Identify, Backup, Write, Verify };
struct UnitWriteHooks {
  std::function<void(WriteStep step, int done, int total)> progress{};
  std::function<bool()> cancel{};
  int cancel_fd = -1;
};
struct UnitWriteResult {
  int result = 0;                        // 0 done, 1 cancelled, else failed
  WriteStep step = WriteStep::Identify;  // the step that ended it
  std::string failure{};                 // what went wrong, in words
  std::string backup_path{};             // "" when none was saved
};
using UnitWriter = std::function<UnitWriteResult(const CloneImage& image, const LinkSettings& link,
                                                 const UnitWriteHooks& hooks)>;

struct FleetPlan {
  const Definition& def;
  Manifest manifest{};
  std::vector<CloneImage> images{};  // per unit: the template with its settings applied
  std::vector<std::string> ports{};
  std::string journal{};
  LinkSettings link{};  // speed, reserve mode, trace and time-out; the device is each port's
  UnitWriter write{};
  // How often a port asks whether a radio is there (and whether it is gone).
  std::chrono::milliseconds ask_interval{2000};
};

enum class PortPhase {
  Waiting,  // for a radio
  NoUnit,   // a radio is there, every unit left is being programmed elsewhere
  Backup,
  Writing,
  Verifying,
  Done,         // unplug the radio
  Failed,       // unplug the radio
  Refused,      // another model or type: unplug it
  Unavailable,  // the port cannot be used
  Finished,     // nothing left for this port
};

const char* PhaseText(PortPhase phase);

struct PortView {
  std::string device;
  PortPhase phase = PortPhase::Waiting;
  std::string unit{};
  std::string note{};  // the failure or the refusal
  int blocks = 0;
  int total = 0;
  std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

// The state the port workers share, under mutex.
struct FleetJob {
  explicit FleetJob(const FleetPlan& p);

  const FleetPlan& plan;
  std::mutex mutex;
  std::mutex journal_mutex;  // one append at a time
  std::condition_variable changed;
  std::vector<UnitProgress> units;
  std::vector<bool> busy;  // a port is programming the unit now
  std::vector<PortView> views;
  std::deque<std::string> events;          // "TIME DEVICE: what", for a display that is no terminal
  std::deque<std::string> results;         // the events a terminal keeps above the port lines
  std::string journal_error;               // the journal failed: no new radio is taken
  int running = 0;                         // port workers not finished
  bool stopped = false;                    // Ctrl-C was seen
  bool dirty = true;                       // the display is behind
  std::function<bool()> stop_requested{};  // Ctrl-C, safe to ask from any thread
  int stop_fd = -1;                        // readable once it was pressed
};

// Runs one worker per port until every unit is done, Ctrl-C, or the journal
// fails; redraw is called after each change (and about once a second).
// Returns 0 when every unit is done, else 1.
int RunFleetJob(FleetJob& job, const std::function<void(FleetJob&)>& redraw);

// For the port workers; each takes the job's mutex itself.
// The next unit not done and not in hand elsewhere, in manifest order; waits
// while every unit left is in hand. -1 when none is left or the job stops.
int TakeUnit(FleetJob& job, size_t port);
void FinishUnit(FleetJob& job, int unit, bool ok);
// Appends the entry to the journal; false (and the job stops taking radios)
// when it cannot be written.
bool RecordAttempt(FleetJob& job, const JournalEntry& entry);
// True once Ctrl-C was pressed or the journal failed: no new radio is taken.
bool Stopping(FleetJob& job);
bool AllDone(FleetJob& job);
// Sleeps until the time passes, the job stops, or every unit is done; false
// in the two last cases.
bool PauseUntil(FleetJob& job, std::chrono::steady_clock::time_point until);
// Updates the port's line; event, when not empty, is one plain line for a
// display that is no terminal.
void ShowPort(FleetJob& job, size_t port, PortPhase phase, const std::string& unit,
              const std::string& note, const std::string& event);
void ShowProgress(FleetJob& job, size_t port, int blocks, int total);

// Counts for the head line: done, failed, total.
struct FleetCounts {
  int done = 0;
  int failed = 0;
  int total = 0;
};
FleetCounts CountUnits(const FleetJob& job);

}  // namespace lmr
