/*
 * Turns one clock reading into local date and time texts; localtime_r fills the caller's struct,
 * not shared storage.
 */
#include "platform/clock.h"

#include <ctime>

namespace lmr {

ClockTexts LocalClockTexts() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  return {date, time};
}

}  // namespace lmr
