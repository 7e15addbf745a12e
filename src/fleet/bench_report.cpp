/*
 * Sums up a shared job bench by bench. The attempts are first reduced to the latest per bench and
 * unit, then each is given a standing that indexes kStandings, for the counts and the lists of
 * units alike.
 */
#include "fleet/bench_report.h"

#include <map>

#include "platform/shown_text.h"

namespace lmr {

namespace {

// The standings a bench's line counts, in the order it shows them.
constexpr const char* kStandings[] = {"done",      "under way",   "failed",
                                      "cancelled", "interrupted", "refused"};

// The numbers returned are positions in kStandings and must change with it. An attempt without an
// outcome is interrupted once abandoned, otherwise under way.
int StandingOf(const Attempt& a, const std::string& bench, int64_t now_ms) {
  switch (a.outcome) {
    case Outcome::Ok:
      return 0;
    case Outcome::None:
      return Abandoned(a, bench, now_ms) ? 4 : 1;
    case Outcome::Failed:
      return 2;
    case Outcome::Cancelled:
      return 3;
    case Outcome::Interrupted:
      return 4;
    case Outcome::Refused:
      return 5;
  }
  return 2;
}

}  // namespace

std::string BenchReport(const std::vector<Attempt>& attempts, const std::string& bench,
                        int64_t now_ms) {
  // Per bench, the latest attempt at each unit (refusals each on their own).
  std::map<std::string, std::map<std::string, const Attempt*>> latest;
  std::map<std::string, int> refused;
  for (const Attempt& a : attempts) {
    if (a.unit.empty()) {
      ++refused[a.bench];
      // Makes an entry without units, so a bench with nothing but refusals still gets its line.
      latest[a.bench];
    } else {
      // A later element replaces an earlier one, so attempts must come oldest first.
      latest[a.bench][a.unit] = &a;
    }
  }
  if (latest.size() < 2) return "";
  std::string report = "by bench:\n";
  for (const auto& [name, units] : latest) {
    std::vector<std::string> named[std::size(kStandings)];
    int counts[std::size(kStandings)] = {};
    for (const auto& [unit, a] : units) {
      int s = StandingOf(*a, bench, now_ms);
      ++counts[s];
      named[s].push_back(ShownText(unit) + (s == 1 ? " on " + ShownText(a->port) : ""));
    }
    // Refusals without a unit are counted here but have no name to list.
    counts[5] += refused[name];
    std::string line = "  " + ShownText(name) + ":";
    bool first = true;
    for (size_t s = 0; s < std::size(kStandings); ++s) {
      // "done" is shown even at zero.
      if (counts[s] == 0 && s > 0) continue;
      line += (first ? " " : ", ") + std::to_string(counts[s]) + " " + kStandings[s];
      first = false;
    }
    report += line + "\n";
    for (size_t s = 0; s < std::size(kStandings); ++s) {
      if (named[s].empty()) continue;
      std::string list = "    " + std::string(kStandings[s]) + ":";
      for (const std::string& unit : named[s]) list += " " + unit;
      report += list + "\n";
    }
  }
  return report;
}

}  // namespace lmr
