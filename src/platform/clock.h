// The system clock's date and time texts.
#pragma once

#include <string>

namespace lmr {

struct ClockTexts {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
};

// The local date and time, read once so the two texts agree.
ClockTexts LocalClockTexts();

}  // namespace lmr
