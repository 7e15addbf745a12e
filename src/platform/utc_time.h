// The time as the records of a job carry it.
#pragma once

#include <string>

namespace lmr {

// Now in UTC, ISO 8601 to the second: "2026-12-24T10:15:00Z", or to the
// millisecond: "2026-12-24T10:15:00.250Z".
std::string UtcTimestamp(bool milliseconds = false);

}  // namespace lmr
