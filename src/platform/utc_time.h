// The time as the records of a job carry it.
#pragma once

#include <string>

namespace lmr {

// Now in UTC, ISO 8601 to the second: "2026-12-24T10:15:00Z".
std::string UtcTimestamp();

}  // namespace lmr
