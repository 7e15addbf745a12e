// The ledger's reader of an old CSV journal, and the ledger it fills: a unit
// counts as done only when an attempt of it ended ok, a line cut off counts
// for nothing, and what goes into a ledger comes out the same.
#include <filesystem>

#include "fleet/journal.h"
#include "fleet/ledger.h"
#include "fuzz_support.h"

// Feeds arbitrary bytes to the old journal reader as a file, then carries the attempts it gives
// into a new SQLite ledger and back. A refused journal ends the run early, once it is seen to give
// no attempts and at least one error. For an accepted one, the units' done flags are worked out
// before the trip and again after it, over the same unit list, and must agree. The ledger file
// sits beside the scratch journal and is cleared before it is opened.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const std::string text(fuzz::Text(data, size));
  const std::string& path = fuzz::ScratchFile(text);
  std::vector<Attempt> attempts;
  std::vector<std::string> errors;
  int result = ReadOldJournal(path, attempts, errors);
  if (result != 0) {
    FUZZ_PROMISE(attempts.empty(), "a refused journal gives no attempt");
    FUZZ_PROMISE(!errors.empty(), "a refused journal says why");
    return 0;
  }
  size_t ended_lines = 0;
  for (char c : text) ended_lines += c == '\n';
  // One ended line is held back from the count, so three newlines allow at most two attempts. With
  // no newline the maximum of 1 leaves room for none. Adding on the left avoids an unsigned
  // subtraction that would wrap at zero.
  FUZZ_PROMISE(attempts.size() + 1 <= std::max<size_t>(ended_lines, 1),
               "only lines that ended give attempts");

  std::vector<LedgerUnit> units;
  for (const Attempt& a : attempts) {
    if (!a.unit.empty()) units.push_back({a.unit, ""});
  }
  auto done = [&units](const std::vector<Attempt>& from) {
    std::vector<bool> flags;
    for (const UnitStanding& s : UnitStandings(units, from, "fuzz", 0)) {
      bool is_done = s.state == UnitState::Done;
      FUZZ_PROMISE(!is_done || (s.last != nullptr && s.last->outcome == Outcome::Ok),
                   "a unit is done only by an attempt that ended ok");
      flags.push_back(is_done);
    }
    return flags;
  };
  const std::vector<bool> before = done(attempts);

  // Into a new ledger and back.
  const std::string ledger_path = path + ".ledger";
  // SQLite keeps its -wal and -shm files beside the database, so all three go; a job left in an
  // old ledger would break the promise that this one is created.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(ledger_path + suffix);
  std::string error;
  std::unique_ptr<Ledger> ledger = OpenSqliteLedger(ledger_path, error);
  FUZZ_PROMISE(ledger != nullptr, "a new ledger opens");
  bool created = false;
  FUZZ_PROMISE(ledger->OpenJob({path, "m", "t", units}, created, error) == 0 && created,
               "a new ledger takes its job");
  FUZZ_PROMISE(ledger->AddAttempts(attempts, error) == 0, "the journal goes into the ledger");
  std::vector<LedgerUnit> stored;
  std::vector<Attempt> back;
  FUZZ_PROMISE(ledger->ReadJob(stored, back, error) == 0, "the ledger reads back");
  FUZZ_PROMISE(back.size() == attempts.size(), "every attempt is kept");
  // Entries are paired by index, so the ledger must keep the order of the attempts as well as
  // their content.
  for (size_t i = 0; i < back.size(); ++i) {
    FUZZ_PROMISE(back[i].unit == attempts[i].unit && back[i].outcome == attempts[i].outcome &&
                     back[i].radio_name == attempts[i].radio_name &&
                     back[i].failure == attempts[i].failure,
                 "an attempt reads back as it went in");
  }
  FUZZ_PROMISE(done(back) == before, "the ledger counts the same units done");
  return 0;
}
