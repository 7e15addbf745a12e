// The phases of one radio session, with their words.
#pragma once

#include <optional>
#include <string_view>

namespace lmr {

// Identify the radio, receive its memory (or back it up), send the image,
// read it back.
enum class RadioPhase { Identify, Receive, Backup, Write, Verify };

// The stored word, as the ledger and the journal keep it: "identify",
// "receive", "backup", "write", "verify".
const char* PhaseWord(RadioPhase phase);
std::optional<RadioPhase> PhaseFromWord(std::string_view word);
// For a progress line: "Identifying", "Reading", "Backing up", "Writing",
// "Verifying".
const char* PhaseTitle(RadioPhase phase);
// For a port's line on the fleet display: "identify", "receive", "backup",
// "writing", "verifying".
const char* PhaseActivity(RadioPhase phase);

}  // namespace lmr
