/*
 * Keeps the words for each radio phase in one table: lookups by phase index it directly, and the
 * lookup by stored word searches it.
 */
#include "radio/phase.h"

namespace lmr {

namespace {

struct PhaseWords {
  RadioPhase phase;
  const char* word;
  const char* title;
  const char* activity;
};

// Rows must follow the order of RadioPhase, since Of() uses the enum value as the index: Verify is
// 4, the fifth row.
constexpr PhaseWords kPhases[] = {
    {RadioPhase::Identify, "identify", "Identifying", "identify"},
    {RadioPhase::Receive, "receive", "Reading", "receive"},
    {RadioPhase::Backup, "backup", "Backing up", "backup"},
    {RadioPhase::Write, "write", "Writing", "writing"},
    {RadioPhase::Verify, "verify", "Verifying", "verifying"},
};

const PhaseWords& Of(RadioPhase phase) {
  return kPhases[static_cast<int>(phase)];
}

}  // namespace

const char* PhaseWord(RadioPhase phase) {
  return Of(phase).word;
}

// Matches the stored word only: "write" is found, "writing" gives nullopt.
std::optional<RadioPhase> PhaseFromWord(std::string_view word) {
  for (const PhaseWords& p : kPhases) {
    if (word == p.word) return p.phase;
  }
  return std::nullopt;
}

const char* PhaseTitle(RadioPhase phase) {
  return Of(phase).title;
}

const char* PhaseActivity(RadioPhase phase) {
  return Of(phase).activity;
}

}  // namespace lmr
