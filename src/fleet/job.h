// A fleet job: every unit of the manifest programmed into some radio, on
// every port at once, each attempt claimed and recorded in the ledger.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "fleet/ledger.h"
#include "fleet/manifest.h"
#include "image/clone_image.h"
#include "link/clone_transfer.h"
#include "radio/safe_write.h"

namespace lmr {

struct FleetPlan {
  const Definition& def;
  Manifest manifest{};
  std::vector<CloneImage> images{};  // per unit: the template with its settings applied
  std::vector<std::string> ports{};
  Ledger* ledger = nullptr;
  std::string journal{};  // the CSV journal written as each attempt ends; "" for none
  std::string bench{};    // this machine, as the ledger names it
  int64_t process = 0;
  LinkSettings link{};  // speed, reserve mode, trace and time-out; the device is each port's
  WriteOptions write{};
  // How often a port asks whether a radio is there (each ask that hears no
  // radio ends after kAskTimeout), and the pause between two asks whether
  // the one it handled is still there.
  std::chrono::milliseconds ask_interval{300};
  std::chrono::milliseconds gone_interval{50};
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

enum class UnitProgress { ToDo, Failed, Done };

// How far Ctrl-C has gone: no new radio is taken from the first on; the
// second cancels what is under way.
enum class Stop { None, Finish, Cancel };

// The state the port workers share, under mutex.
struct FleetJob {
  explicit FleetJob(const FleetPlan& p);

  const FleetPlan& plan;
  std::mutex mutex;
  std::mutex journal_mutex;  // one CSV append at a time
  std::condition_variable changed;
  std::vector<UnitProgress> units;
  std::vector<PortView> views;
  std::deque<std::string> events;   // "TIME DEVICE: what", for a display that is no terminal
  std::deque<std::string> results;  // the events a terminal keeps above the port lines
  std::vector<std::string> partly;  // "DEVICE: TYPE NAME: PHASE ...", radios left part-written
  std::string ledger_error;         // the ledger failed: no new radio is taken
  int running = 0;                  // port workers not finished
  int under_way = 0;                // attempts between claim and outcome
  Stop stop = Stop::None;
  bool dirty = true;                  // the display is behind
  std::function<int()> interrupts{};  // Ctrl-Cs so far, safe to ask from any thread
  int stop_fd = -1;                   // readable once the first was pressed
  int cancel_fd = -1;                 // readable once the second was pressed
};

// Runs one worker per port until every unit is done, Ctrl-C, or the ledger
// fails; redraw is called after each change (and about once a second).
// Returns 0 when every unit is done, else 1.
int RunFleetJob(FleetJob& job, const std::function<void(FleetJob&)>& redraw);

// For the port workers; each takes the job's mutex itself.
// Claims a unit for the radio in the ledger; waits while every unit left is
// in hand elsewhere. False when none is left, the job stops or the ledger
// fails.
bool TakeUnit(FleetJob& job, size_t port, const std::string& identity, Attempt& attempt);
void FinishUnit(FleetJob& job, const std::string& unit, bool ok);
// A ledger call failed: the job stops taking radios.
void LedgerFailed(FleetJob& job, const std::string& error);
// Appends the ended attempt to the CSV journal, when there is one.
void JournalAttempt(FleetJob& job, const Attempt& attempt);
// True once Ctrl-C was pressed or the ledger failed: no new radio is taken.
bool Stopping(FleetJob& job);
// True once the second Ctrl-C was pressed: what is under way is cancelled.
bool Cancelling(FleetJob& job);
bool AllDone(FleetJob& job);
// Sleeps until the time passes, the job stops, or every unit is done; false
// in the two last cases.
bool PauseUntil(FleetJob& job, std::chrono::steady_clock::time_point until);
// Updates the port's line; event, when not empty, is one plain line for a
// display that is no terminal. Control characters are shown escaped.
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
