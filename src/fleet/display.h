// What a fleet job shows: on a terminal, a head line with the counts and one
// line per port, redrawn in place; elsewhere one plain line per event.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fleet/job.h"

namespace lmr {

struct FleetDisplay {
  std::FILE* out = stdout;
  bool terminal = false;
  int width = 80;
  int drawn = 0;  // lines on the terminal from the last redraw
};

void Redraw(FleetDisplay& display, FleetJob& job);

// The lines a terminal shows for the job as it stands (without line ends).
std::vector<std::string> TerminalLines(FleetJob& job, int width);

}  // namespace lmr
