// The claim round trip of a ledger store under a job's load: BENCHES ledger
// connections (one per bench), PORTS threads on each, every thread claiming
// a unit, recording its phases 10 ms apart and its outcome, until all units
// are done; a thread that finds every unit left in hand asks again a second
// later, as a job's port does.
//
//     ledger_claims PLACE [BENCHES PORTS UNITS]
//
// PLACE is a --ledger place (a file path, or postgresql:...). Prints the
// claims' median and worst round trip and checks that no unit was claimed
// twice.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleet/open_ledger.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInHandRetry = std::chrono::milliseconds(1000);  // as a job's port waits

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr, "usage: ledger_claims PLACE [BENCHES PORTS UNITS]\n");
    return 2;
  }
  const std::string place = argv[1];
  const int benches = argc == 5 ? std::atoi(argv[2]) : 3;
  const int ports = argc == 5 ? std::atoi(argv[3]) : 16;
  const int unit_count = argc == 5 ? std::atoi(argv[4]) : 300;
  // A manifest of its own each run, so every run is a new job.
  const std::string tag = std::to_string(NowMs()) + "-" + std::to_string(lmr::OwnProcessId());
  lmr::LedgerJob job{"bench.csv", tag + "-manifest", "bench-template", {}};
  for (int i = 0; i < unit_count; ++i)
    job.units.push_back({"U" + std::to_string(i), "image-" + std::to_string(i)});

  std::vector<std::unique_ptr<lmr::Ledger>> ledgers;
  for (int b = 0; b < benches; ++b) {
    std::string error;
    bool created = false;
    ledgers.push_back(lmr::OpenLedger(place, "/tmp/ledger_claims.csv", error));
    if (!ledgers.back() || ledgers.back()->OpenJob(job, created, error) != 0) {
      std::fprintf(stderr, "ledger_claims: %s\n", error.c_str());
      return 1;
    }
  }
  std::mutex mutex;
  std::vector<double> round_trips;
  std::map<std::string, int> claimed;
  std::string failure;
  std::vector<std::thread> threads;
  const auto began = Clock::now();
  for (int b = 0; b < benches; ++b) {
    for (int p = 0; p < ports; ++p) {
      threads.emplace_back([&, b, p] {
        lmr::Ledger& ledger = *ledgers[static_cast<size_t>(b)];
        std::string bench = "BENCH-" + std::to_string(b);
        for (;;) {
          int64_t now = NowMs();
          lmr::ClaimRequest request{.port = "/dev/ttyUSB" + std::to_string(p),
                                    .bench = bench,
                                    .process = lmr::OwnProcessId(),
                                    .radio_type = 'N',
                                    .radio_name = "SHELF",
                                    .now = "2027-01-15T08:00:00.000Z",
                                    .now_ms = now,
                                    .lease_until = now + lmr::kLeaseMs};
          lmr::ClaimResult result{};
          lmr::Attempt attempt;
          std::string error;
          auto start = Clock::now();
          int err = ledger.Claim(request, result, attempt, error);
          double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
          if (err == 0 && result == lmr::ClaimResult::Claimed) {
            for (lmr::RadioPhase phase :
                 {lmr::RadioPhase::Backup, lmr::RadioPhase::Write, lmr::RadioPhase::Verify}) {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (err == 0) err = ledger.RecordPhase(attempt.id, phase, "", "", error);
            }
            if (err == 0)
              err = ledger.RecordOutcome(attempt.id, lmr::Outcome::Ok, "", request.now, error);
          }
          std::unique_lock lock(mutex);
          if (err != 0) {
            failure = error;
            return;
          }
          if (result == lmr::ClaimResult::AllDone) return;
          if (result == lmr::ClaimResult::Claimed) {
            round_trips.push_back(ms);
            ++claimed[attempt.unit];
            continue;
          }
          // Every unit left is in hand: the job's port asks again after a
          // pause, or the ones asking would starve those recording.
          lock.unlock();
          std::this_thread::sleep_for(kInHandRetry);
        }
      });
    }
  }
  for (std::thread& t : threads) t.join();
  double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  if (!failure.empty()) {
    std::fprintf(stderr, "ledger_claims: %s\n", failure.c_str());
    return 1;
  }
  int twice = 0;
  for (const auto& [unit, count] : claimed) twice += count > 1;
  std::sort(round_trips.begin(), round_trips.end());
  std::printf(
      "%s: %d benches x %d ports, %zu claims of %d units in %.2f s: claim round trip "
      "median %.2f ms, worst %.2f ms; %d units claimed twice\n",
      lmr::LedgerPlaceText(place).c_str(), benches, ports, round_trips.size(), unit_count, seconds,
      round_trips.empty() ? 0.0 : round_trips[round_trips.size() / 2],
      round_trips.empty() ? 0.0 : round_trips.back(), twice);
  return twice == 0 && static_cast<int>(claimed.size()) == unit_count ? 0 : 1;
}
