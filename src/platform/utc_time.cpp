/*
 * Reads the clock once and formats that one reading, so the seconds and the milliseconds belong to
 * the same moment.
 */
#include "platform/utc_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace lmr {

std::string UtcTimestamp(bool milliseconds) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  // length is 19 here, without the terminating null, so the suffix written at text + length
  // continues the string.
  size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  if (milliseconds) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Padded to three digits: 7 ms gives ".007Z".
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(ms % 1000));
  } else {
    std::snprintf(text + length, sizeof text - length, "Z");
  }
  return text;
}

}  // namespace lmr
